// The test desk's demonstration page (--demo): a whole desk page of 1024 by 768 pixels, drawn from a full
// background in every frame. A title bar with the running cue and a clock, a row of channel faders that a cue list
// fades and a chase moves, a row of playback faders with flash buttons, control buttons, a stage preview, a colour
// picker, the cue list and a command line that shows the last key. It draws with the built-in fonts, two uploaded
// seven-segment fonts and uploaded images: a raw RGB stage, RGBA knobs, lamps and a light spot with transparent
// parts, a BMP fixture with magenta transparency and a gradient reference tiled as the colour picker.
//
// A link gets the uploads and the watch tables first, then frames a few times a second, each sent only once the
// display has acknowledged the one before it. Touches move the fader under them and press buttons, keys show on
// the command line, and requests for missing images or fonts are answered with the upload. The page (levels,
// cue, command line) outlives a link: a display that connects again sees the desk as it was left.
#pragma once

#include "DeskPacket.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class GfxBlock;

// Places on the page, for the tests that touch it and read it back.
namespace demo_layout {
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kTitleBottom = 35; // the title bar covers rows 0 to kTitleBottom
constexpr unsigned char kTitleRgb[3] = {24, 38, 66};
constexpr int kChannels = 12, kPlaybacks = 8;
constexpr int ChannelLeft(int i) {
    return 16 + i * 53;
}
constexpr int kChannelWidth = 52, kChannelTrackTop = 104, kChannelTrackBottom = 286;
constexpr int PlaybackLeft(int i) {
    return 17 + i * 79;
}
constexpr int kPlaybackWidth = 78, kPlaybackTrackTop = 384, kPlaybackTrackBottom = 558;
constexpr unsigned char kPlaybackFillRgb[3] = {70, 140, 230};
constexpr int kFlashTop = 590, kFlashBottom = 628;
constexpr int kButtons = 7;
constexpr int ButtonLeft(int i) {
    return 16 + i * 91;
}
constexpr int kButtonWidth = 84, kButtonTop = 672, kButtonBottom = 746;
// The line of the command panel that names the last key.
constexpr int kKeyLineLeft = 671, kKeyLineTop = 698, kKeyLineRight = 1007, kKeyLineBottom = 712;
} // namespace demo_layout

class CDeskDemo {
public:
    explicit CDeskDemo(const std::string& deskName);

    // A new link: the uploads the frames draw with and the watch tables. Frames follow through NextFrame.
    DeskBytes StartLink(uint64_t nowMs);
    void EndLink() { m_linkUp = false; }
    // Answers one packet from the display (acknowledgement, redraw request, key, touch, request for an image or a
    // font, watch flag change): what goes back, often nothing.
    DeskBytes Answer(const std::string& tag, const unsigned char* payload, uint32_t size, uint64_t nowMs);
    // The next frame when it is due and the display has acknowledged the frame before it; empty otherwise.
    DeskBytes NextFrame(uint64_t nowMs);
    // When NextFrame next has something to give; UINT64_MAX without a link.
    uint64_t NextDueMs() const;

    // The command block of the whole page at nowMs, with the clock showing secondsOfDay.
    std::vector<unsigned char> DrawPage(uint64_t nowMs, uint32_t secondsOfDay);

    // What the page holds, for tests.
    int ChannelLevel(int channel) const; // the fader's level, 0..100
    int PlaybackLevel(int playback) const { return m_playback[playback]; }
    int CurrentCue() const { return m_cue; }
    const std::string& LastKey() const { return m_lastKey; }
    const std::string& CommandLine() const { return m_command; }
    const std::string& Result() const { return m_result; }

private:
    enum CaptureKind { kCaptureNone, kCaptureChannel, kCapturePlayback, kCaptureFlash, kCaptureButton, kCapturePicker };

    void Advance(uint64_t nowMs);
    double CueLevel(int channel) const;
    double FadeProgress() const;
    void Go(int cue);
    void OnKey(uint8_t event, uint32_t code);
    void OnTouch(uint8_t event, int32_t x, int32_t y);
    void OnCharacter(uint32_t character);
    void Execute();
    void PressButton(int button);
    DeskBytes OnWatchChange(const std::string& tag, const unsigned char* payload, uint32_t size);
    DeskBytes FlagList(const std::string& tag) const;
    DeskBytes UploadOf(uint32_t id, bool font) const;
    // The parts of the page; output holds the channels' levels after the master and Rem Dim.
    void DrawTitle(GfxBlock& b, uint64_t nowMs, uint32_t secondsOfDay);
    void DrawChannels(GfxBlock& b, const double* output);
    void DrawPlaybacks(GfxBlock& b);
    void DrawControls(GfxBlock& b);
    void DrawStage(GfxBlock& b, const double* output);
    void DrawColour(GfxBlock& b);
    void DrawCueList(GfxBlock& b);
    void DrawCommandLine(GfxBlock& b, uint64_t nowMs);

    std::string m_deskName;
    // Show time: milliseconds that have run while the show was not paused.
    uint64_t m_lastNowMs = 0;
    bool m_started = false;
    uint64_t m_showMs = 0;
    // The cue list: the cue faded to, the levels it fades from, when its fade started.
    int m_cue = 0;
    double m_from[demo_layout::kChannels] = {};
    uint64_t m_fadeStartMs = 0;
    int m_manual[demo_layout::kChannels]; // -1: the cue decides
    int m_playback[demo_layout::kPlaybacks];
    bool m_flash[demo_layout::kPlaybacks] = {};
    int m_selected = 0;
    bool m_paused = false, m_blind = false, m_highlight = false;
    int m_pressed = -1; // the button held down
    CaptureKind m_capture = kCaptureNone;
    int m_captureIndex = 0;
    bool m_pickerHeld = false;
    double m_pickX = 0.5, m_pickY = 0.3;
    std::string m_command, m_lastKey, m_result;
    // Watch flags by tag ("WHLC", "WRDC", "WHLG", "WRDG"): the numbers that carry them.
    std::map<std::string, std::vector<uint32_t>> m_flags;

    // The link.
    bool m_linkUp = false;
    bool m_awaiting = false; // a frame is out and not yet acknowledged
    uint8_t m_token = 0;
    uint64_t m_sentMs = 0, m_nextFrameMs = 0;
    std::map<uint64_t, uint64_t> m_reuploadedMs; // by image id, or font id + 2^32
};
