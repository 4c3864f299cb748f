/*
 * Defines the identifier of the timer test dialog resource.
 */
#pragma once
#define IDD_TIMER_DIALOG 100
