// The few Win32 basic types the portable core uses. On Windows they are <windows.h>'s own; elsewhere they are
// defined here with the same sizes (LONG and DWORD stay 32-bit on LP64 Linux).
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <windows.h>
// <windows.h> defines GetCurrentTime as a macro for GetTickCount; our time class has a member of that name.
#ifdef GetCurrentTime
#undef GetCurrentTime
#endif
#else
#include <cstddef>
#include <cstdint>

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef DWORD COLORREF;
typedef char CHAR;
typedef char TCHAR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef const char* LPCTSTR;
typedef char* LPTSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef _T
#define _T(x) x
#endif

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT;

typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE;

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT;

// Opaque window handle, as <windows.h> declares it with STRICT; the core only stores and compares it.
struct HWND__;
typedef HWND__* HWND;
#endif

// printf-style checking of the framework's and the program's own formatting functions.
#if defined(__MINGW32__)
#define TAVLO_PRINTF(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#elif defined(__GNUC__) || defined(__clang__)
#define TAVLO_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define TAVLO_PRINTF(fmt, args)
#endif
