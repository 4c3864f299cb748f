/*
 * Runs a lighting-desk demo page on a remote display. CDeskDemo keeps the show state, turns
 * display messages into edits of that state, and redraws the whole page as one graphics command
 * block per frame. StartLink uploads every image and font and the watch tables, because the
 * display starts empty. Answer handles acknowledgements, redraw requests, keys, touches, requests
 * for missing resources and watch flag changes. NextFrame sends a frame only when no earlier frame
 * awaits its acknowledgement and the frame time has come. Advance moves the show clock and runs
 * the next cue when a fade and its hold are over; input and drawing call it first, so levels are
 * computed for the current time.
 */
#include "DeskDemo.h"

#include "../support/BmpFile.h"
#include "../support/FontBlobFile.h"
#include "../support/GfxBlock.h"
#include "display/RemoteInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

using namespace demo_layout;

namespace {
const uint64_t kFramePeriodMs = 200;  // a few frames a second
const uint64_t kInputFrameGapMs = 40; // sooner while the operator works the page
// The display drops an acknowledgement when its send queue is full; the page waits no longer than this for one.
const uint64_t kAckGiveUpMs = 5000;
// Every drawing command of a missing image or font asks again: one answer per id and second is enough.
const uint64_t kReuploadGapMs = 1000;
const uint64_t kHoldMs = 5000; // a cue that has faded in holds this long, then the next one runs
// One full cycle of the chase wave. Chase phases 0, 1 and 2 peak a third of this apart.
const double kChasePeriodMs = 4000;
const double kPi = 3.14159265358979323846;

// Image ids, and the font ids (a space of their own).
enum : uint32_t { kStage = 10, kKnob, kLampOn, kLampOff, kSpot, kFixture, kPicker };
enum : uint32_t { kBigDigits = 20, kSmallDigits };
// StartLink uploads exactly these ids. UploadOf answers other ids with nothing, so a picture added
// here also needs a case there.
const uint32_t kImageIds[] = {kStage, kKnob, kLampOn, kLampOff, kSpot, kFixture, kPicker};
const uint32_t kFontIds[] = {kBigDigits, kSmallDigits};

// The stage picture is drawn at 336 by 189 pixels, 1.75 times its 192 by 108 pixels in both
// directions.
const int kStageW = 192, kStageH = 108;
const int kKnobW = 30, kKnobH = 16;
const int kLampSize = 14;
const int kSpotW = 40, kSpotH = 14;
const int kFixtureSize = 20;
const int kPickerW = 240, kPickerH = 112;

// Where the right-hand panels draw their pictures.
const int kStageX = 671, kStageY = 64, kStageShownW = 336, kStageShownH = 189;
const int kPickerX = 671, kPickerY = 308;
// Cue row i starts at kCueRowsTop + 20 * i. OnTouch and DrawCueList both use these values, so a
// click lands on the row that is drawn.
const int kCueRowsTop = 458, kCueRowHeight = 20, kCueLeft = 667, kCueRight = 1011;

struct Rgb {
    uint8_t r, g, b;
};

// Palette entries of the text and lines (the palette is set again in every frame: it belongs to the display).
enum Ink : uint8_t {
    // The inks start at 1, so the ink table never sets palette entry 0.
    kInkText = 1,
    kInkDim,
    kInkFaint,
    kInkWhite,
    kInkAmber,
    kInkOrange,
    kInkGreen,
    kInkRed,
    kInkBorder,
    kInkBeam, // the picked colour
};
// kInkBeam has no row here. DrawPage sets it from the picked colour after these entries.
const struct {
    Ink ink;
    Rgb rgb;
} kInks[] = {{kInkText, {210, 214, 222}},  {kInkDim, {130, 136, 148}},  {kInkFaint, {78, 84, 96}},
             {kInkWhite, {255, 255, 255}}, {kInkAmber, {255, 178, 40}}, {kInkOrange, {255, 127, 0}},
             {kInkGreen, {90, 230, 120}},  {kInkRed, {240, 80, 70}},    {kInkBorder, {62, 68, 80}}};

const Rgb kBackground = {16, 18, 22};
const Rgb kPanel = {30, 33, 39};
const Rgb kPanelHead = {42, 46, 55};
const Rgb kTrack = {9, 10, 12};
const Rgb kButtonFace = {52, 56, 64};
const Rgb kButtonDown = {96, 104, 120};

struct Channel {
    const char* name;
    Rgb colour;
    int chase; // -1: none; else its phase in thirds of the chase
};
// One row per channel, in channel order. Channel numbers shown on the page and sent to the display
// are the index plus 1.
const Channel kChannelTable[kChannels] = {
    {"Front L", {255, 196, 110}, -1}, {"Front R", {255, 196, 110}, -1}, {"Back 1", {120, 170, 255}, -1},
    {"Back 2", {120, 170, 255}, -1},  {"Side L", {190, 120, 255}, 0},   {"Side R", {190, 120, 255}, 1},
    {"Cyc R", {240, 70, 60}, 0},      {"Cyc G", {70, 220, 100}, 1},     {"Cyc B", {80, 130, 255}, 2},
    {"Spot 1", {255, 250, 225}, -1},  {"Spot 2", {255, 250, 225}, -1},  {"Haze", {170, 170, 180}, -1}};
// Indices of the three cyc rows above. Their outputs tint the groundrow in DrawStage.
const int kCycRed = 6, kCycGreen = 7, kCycBlue = 8;

// levels are percentages, 0 to 100, in kChannelTable order. fadeSeconds sets the fade length and,
// with kHoldMs, when Advance moves on to the next cue.
struct Cue {
    const char* number;
    const char* name;
    int fadeSeconds;
    uint8_t levels[kChannels];
};
const Cue kCues[] = {
    {"1", "Preset", 3, {30, 30, 0, 0, 0, 0, 20, 10, 60, 0, 0, 20}},
    {"2", "House to half", 4, {50, 50, 20, 20, 0, 0, 40, 20, 70, 0, 0, 30}},
    {"3", "Opening", 3, {85, 85, 60, 60, 40, 40, 80, 30, 90, 100, 0, 45}},
    {"4", "Verse", 5, {70, 70, 40, 40, 60, 60, 30, 80, 60, 80, 80, 40}},
    {"5", "Chorus", 2, {100, 100, 90, 90, 80, 80, 100, 60, 100, 100, 100, 60}},
    {"6", "Bridge", 6, {40, 40, 80, 80, 30, 30, 20, 40, 100, 0, 70, 70}},
    {"7", "Finale", 3, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 80}},
    {"8", "Bows", 4, {90, 90, 50, 50, 20, 20, 50, 50, 50, 0, 0, 10}},
};
const int kCueCount = (int)(sizeof kCues / sizeof kCues[0]);

struct Playback {
    const char* name;
    int level;
};
// Starting fader levels, copied into m_playback by the constructor.
const Playback kPlaybackTable[kPlaybacks] = {{"Master", 100}, {"Wash", 80}, {"Spots", 65},    {"Chase", 60},
                                             {"Strobe", 0},   {"Haze", 30}, {"Audience", 15}, {"Works", 0}};
// Master scales every channel's output in DrawPage. Chase sets the depth of the chase wave in
// ChannelLevel.
const int kMaster = 0, kChase = 3;

const char* const kButtonNames[kButtons] = {"GO", "PAUSE", "BACK", "RELEASE", "BLIND", "HIGHLIGHT", "CLEAR"};
// This enum follows kButtonNames, so button index i is both its label and its case in PressButton.
enum { kButtonGo, kButtonPause, kButtonBack, kButtonRelease, kButtonBlind, kButtonHighlight, kButtonClear };

// A tag ending in 'C' lists channels and any other lists groups; OnWatchChange checks tag.back()
// to know its valid range.
const char* const kWatchTags[] = {"WHLC", "WHLG", "WRDC", "WRDG"};
const char* const kGroupNames[] = {"All", "Front", "Back", "Sides", "Cyc", "Specials"};
const uint32_t kGroupCount = (uint32_t)(sizeof kGroupNames / sizeof kGroupNames[0]);

// A built-in font's rough character width, for centring (the desk cannot measure the display's fonts).
int TextWidth(int slot, const std::string& text) {
    // Slot 2 counts 7 pixels per character, slots 6 and 7 count 5, and all others 6, so "GO" in
    // slot 2 counts 14.
    const int width = slot == 2 ? 7 : slot == 6 || slot == 7 ? 5 : 6;
    return width * (int)text.size();
}

int Clamp(int v, int low, int high) {
    return std::max(low, std::min(high, v));
}

// Maps 0 to 100 onto bottom up to top. With top 100 and bottom 300, level 25 gives y 250.
int LevelY(double level, int top, int bottom) {
    return bottom - (int)std::lround(level * (bottom - top) / 100.0);
}

// The inverse of LevelY, clamped so a touch above the track reads 100 and one below reads 0. On
// the same track, y 250 gives 25.
int LevelAt(int y, int top, int bottom) {
    return Clamp((int)std::lround((bottom - y) * 100.0 / (bottom - top)), 0, 100);
}

// Truncates toward zero before clamping, so 255.9 gives 255 and -3.2 gives 0.
uint8_t Byte(double v) {
    return (uint8_t)Clamp((int)v, 0, 255);
}

// The display's gradient: hue across, saturation falling downwards, full value.
Rgb PickedColour(double x, double y) {
    // This is HSV to RGB with value 1: x from 0 to 1 picks the hue sector, and y lowers saturation
    // from 1 at the top to 0 at the bottom. For x 0.5 the hue is 3, so sector 3 and f 0; at y 0
    // that row is (p, q, 1) = (0, 1, 1), giving (0, 255, 255).
    const double hue = 6 * x, saturation = 1 - y;
    // The min keeps x = 1 in the last sector instead of indexing past the table.
    const int sector = std::min(5, (int)hue);
    const double f = hue - sector, p = 1 - saturation, q = 1 - saturation * f, t = 1 - saturation * (1 - f);
    const double rgb[6][3] = {{1, t, p}, {q, 1, p}, {p, 1, t}, {p, q, 1}, {t, p, 1}, {1, p, q}};
    return {Byte(rgb[sector][0] * 255), Byte(rgb[sector][1] * 255), Byte(rgb[sector][2] * 255)};
}

// ---- Uploaded pictures, made here so the desk needs no files.

// A dark stage: a blue cyc above a warm floor with a pool of light, beams from a lattice truss.
DeskBytes StagePixels() {
    DeskBytes p;
    const double beams[] = {0.16, 0.38, 0.62, 0.84};
    // Three bytes per pixel, rows from the top, to match the upload of kStage without alpha.
    for (int y = 0; y < kStageH; ++y) {
        for (int x = 0; x < kStageW; ++x) {
            // u and v are pixel centres between 0 and 1. Above v 0.66 is the cyc, and below it the
            // floor.
            const double u = (x + 0.5) / kStageW, v = (y + 0.5) / kStageH, floorTop = 0.66;
            double r, g, b;
            if (v < floorTop) {
                const double t = v / floorTop;
                r = 14 + 40 * t * t, g = 12 + 16 * t, b = 42 + 120 * t * t;
            } else {
                const double t = (v - floorTop) / (1 - floorTop);
                // The pool is a Gaussian centred at u 0.5, v 0.86, reaching about 0.3 across and
                // 0.09 down before it falls to 1/e.
                const double dx = (u - 0.5) / 0.3, dy = (v - 0.86) / 0.09, pool = std::exp(-(dx * dx + dy * dy));
                r = 34 + 26 * t + 120 * pool, g = 27 + 20 * t + 95 * pool, b = 24 + 14 * t + 60 * pool;
            }
            for (double centre : beams) {
                // Each beam widens towards the floor as v grows and is off in the top tenth of the
                // picture.
                const double d = (u - centre) / (0.02 + 0.1 * v), beam = v > 0.1 ? 0.35 * std::exp(-d * d) : 0;
                r += 60 * beam, g += 60 * beam, b += 75 * beam;
            }
            // Rows 7 to 12 are the truss and overwrite any beam. They have solid top and bottom
            // rails and two diagonals repeating every 8 pixels. The +800 keeps x - y positive so
            // the % gives 0 to 7.
            if (y >= 7 && y <= 12) {
                const bool strut = y == 7 || y == 12 || (x + y) % 8 < 2 || (x - y + 800) % 8 < 2;
                const double grey = strut ? 150 : 40;
                r = grey, g = grey, b = grey + 5;
            }
            // Each U8 result is passed to the next U8, which appends r, then g, then b.
            U8(U8(U8(p, Byte(r)), Byte(g)), Byte(b));
        }
    }
    return p;
}

// RGBA pixels from a shader that answers false where the picture is transparent.
template <typename Shader> DeskBytes Rgba(int width, int height, Shader shade) {
    // Four bytes per pixel, with alpha 255 where the shader returns true and 0 elsewhere.
    // Transparent pixels keep whatever colour the shader wrote, which is black if it wrote none.
    DeskBytes p;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgb c = {0, 0, 0};
            const bool opaque = shade(x + 0.5, y + 0.5, c);
            U8(U8(U8(U8(p, c.r), c.g), c.b), opaque ? 255 : 0);
        }
    }
    return p;
}

// A fader knob: a grey rounded cap with a white grip line, its corners transparent.
DeskBytes KnobPixels() {
    // The cap is a rectangle with corners of radius 4. dx and dy are how far the pixel centre lies
    // outside the inner rectangle, so d over 4 is outside a corner.
    return Rgba(kKnobW, kKnobH, [](double x, double y, Rgb& c) {
        const double radius = 4;
        const double dx = std::max(0.0, std::max(radius - x, x - (kKnobW - radius)));
        const double dy = std::max(0.0, std::max(radius - y, y - (kKnobH - radius)));
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d > radius) {
            return false;
        }
        const bool edge = d > radius - 1 || x < 1 || x > kKnobW - 1 || y < 1 || y > kKnobH - 1;
        // A dark rim on the edge, a near-white line within a pixel of the middle row, and
        // otherwise a grey that darkens by 7 per row going down.
        const uint8_t grey = edge ? 50 : std::fabs(y - kKnobH / 2.0) < 1 ? 250 : Byte(215 - 7 * y);
        c = {grey, grey, (uint8_t)std::min(255, grey + 6)};
        return true;
    });
}

// A round lamp, lit green or dark.
DeskBytes LampPixels(bool on) {
    return Rgba(kLampSize, kLampSize, [on](double x, double y, Rgb& c) {
        // d is the distance from the centre over a radius of 6.5, so the disc just fits the
        // 14-pixel square. Past 0.8 of that radius the lamp has a dark rim.
        const double d = std::hypot(x - kLampSize / 2.0, y - kLampSize / 2.0) / (kLampSize / 2.0 - 0.5);
        if (d > 1) {
            return false;
        }
        const double t = std::min(1.0, d);
        c = d > 0.8 ? Rgb{20, 28, 22}
            : on    ? Rgb{Byte(170 - 140 * t), Byte(255 - 85 * t), Byte(170 - 110 * t)}
                    : Rgb{Byte(62 - 30 * t), Byte(76 - 36 * t), Byte(64 - 30 * t)};
        return true;
    });
}

// A pool of light on the floor: a warm white ellipse.
DeskBytes SpotPixels() {
    return Rgba(kSpotW, kSpotH, [](double x, double y, Rgb& c) {
        // r is the squared distance inside the ellipse. The colour cools towards the edge, with
        // blue falling fastest.
        const double nx = (x - kSpotW / 2.0) / (kSpotW / 2.0), ny = (y - kSpotH / 2.0) / (kSpotH / 2.0);
        const double r = nx * nx + ny * ny;
        if (r > 1) {
            return false;
        }
        c = {Byte(255 - 25 * r), Byte(250 - 60 * r), Byte(225 - 125 * r)};
        return true;
    });
}

// A moving head on its yoke, on magenta that the display takes for transparent.
DeskBytes FixtureBmp() {
    // The BMP takes rows bottom first, so the loop writes row 19 first. Row 0 is therefore the top
    // of the picture, where the clamp hangs.
    BmpFile bmp;
    bmp.width = kFixtureSize;
    bmp.height = kFixtureSize;
    for (int row = kFixtureSize - 1; row >= 0; --row) { // stored bottom row first
        for (int x = 0; x < kFixtureSize; ++x) {
            // d is measured from the head's centre, column 10 and row 12 counted from the top. The
            // lens and head drawn from it cover the yoke where they overlap.
            const double d = std::hypot(x + 0.5 - 10, row + 0.5 - 12);
            Rgb c = {255, 0, 255};
            if (row <= 1 && x >= 8 && x <= 11) {
                c = {70, 70, 76}; // clamp
            } else if ((row >= 2 && row <= 3 && x >= 3 && x <= 16) ||
                       (row >= 4 && row <= 13 && (x == 3 || x == 4 || x == 15 || x == 16))) {
                c = {96, 98, 108}; // yoke
            }
            if (d <= 3) {
                c = {255, 240, 190}; // lens
            } else if (d <= 5.5) {
                c = {150, 154, 166}; // head
            }
            // Each pixel is written blue, green, red, the byte order the BMP pixel rows use.
            bmp.pixels.push_back(c.b);
            bmp.pixels.push_back(c.g);
            bmp.pixels.push_back(c.r);
        }
    }
    const std::vector<BYTE> file = bmp.Bytes();
    return DeskBytes(file.begin(), file.end());
}

// ---- Seven-segment fonts for the clock and the readouts.

struct DigitFont {
    int width, height, stroke, gap; // a stroke of odd width needs an odd height, an even one an even height
};
// kBig draws the cue number and the clock in the title, and kSmall the fader readouts.
const DigitFont kBig = {14, 25, 3, 3}, kSmall = {9, 16, 2, 2};

// Any font id other than kBigDigits gets kSmall.
const DigitFont& FontSpec(uint32_t font) {
    return font == kBigDigits ? kBig : kSmall;
}

// Segments a to g (top, upper right, lower right, bottom, lower left, upper left, middle) as bits 0 to 6.
uint8_t SegmentsOf(char c) {
    // kSegments[i] is the mask for kChars[i], so the two tables must keep the same length and
    // order. A character not listed has mask 0 and gets no glyph.
    static const char kChars[] = "0123456789-AbCdEFHLPUrontSG";
    static const uint8_t kSegments[] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F,
                                        0x6F, 0x40, 0x77, 0x7C, 0x39, 0x5E, 0x79, 0x71, 0x76,
                                        0x38, 0x73, 0x3E, 0x50, 0x5C, 0x54, 0x78, 0x6D, 0x3D};
    // Zero is checked first because strchr finds the terminator, whose index is one past the end
    // of kSegments.
    const char* at = c ? strchr(kChars, c) : nullptr;
    return at ? kSegments[at - kChars] : 0;
}

FontBlobFile::Glyph SegmentGlyph(const DigitFont& f, uint8_t segments) {
    // Coordinates are pixel indices. top, middle and bottom are the centre rows of the horizontal
    // strokes, and left and right the centre columns of the vertical ones. For kBig (14 wide, 25
    // high, stroke 3), half is 1, so strokes centre on rows 1, 12 and 23 and columns 1 and 12.
    // With an even stroke and an odd height, middle would fall between rows.
    const double half = (f.stroke - 1) / 2.0, top = half, middle = (f.height - 1) / 2.0, bottom = f.height - 1 - half,
                 left = half, right = f.width - 1 - half;
    // Segments end in points, short of their neighbours.
    const double margin = 0.5 + half;
    // A pixel is inked when it lies within half a stroke of the row. It must also be indented by
    // margin plus that distance, which tapers each end to a point. The 0.01 keeps exact half-pixel
    // distances inside.
    auto across = [&](int x, int y, double row) {
        const double d = std::fabs(y - row);
        return d <= half + 0.01 && x >= margin + d && x <= f.width - 1 - margin - d;
    };
    // The vertical version of across, limited to the span from from to to.
    auto down = [&](int x, int y, double column, double from, double to) {
        const double d = std::fabs(x - column);
        return d <= half + 0.01 && y >= from + margin + d && y <= to - margin - d;
    };
    std::vector<std::string> rows;
    for (int y = 0; y < f.height; ++y) {
        std::string row;
        // The gap columns are never inked, so they space consecutive glyphs.
        for (int x = 0; x < f.width + f.gap; ++x) {
            const bool ink =
                x < f.width &&
                (((segments & 1) && across(x, y, top)) || ((segments & 2) && down(x, y, right, top, middle)) ||
                 ((segments & 4) && down(x, y, right, middle, bottom)) || ((segments & 8) && across(x, y, bottom)) ||
                 ((segments & 16) && down(x, y, left, middle, bottom)) ||
                 ((segments & 32) && down(x, y, left, top, middle)) || ((segments & 64) && across(x, y, middle)));
            row += ink ? '#' : '.';
        }
        rows.push_back(row);
    }
    return FontBlobFile::FromRows(rows);
}

// A dot glyph: the point, or the colon (two points).
FontBlobFile::Glyph DotGlyph(const DigitFont& f, bool colon) {
    std::vector<std::string> rows;
    for (int y = 0; y < f.height; ++y) {
        // The period fills the bottom stroke rows. The colon puts one dot about 3/10 and one about
        // 7/10 of the way down; an even stroke adds a row to the band because it has no centre
        // row. For both fonts here each colon dot is three rows tall.
        const bool dotRow = colon ? (std::abs(y - f.height * 3 / 10) <= (f.stroke - 1) / 2 + (f.stroke % 2 == 0) ||
                                     std::abs(y - f.height * 7 / 10) <= (f.stroke - 1) / 2 + (f.stroke % 2 == 0))
                                  : y >= f.height - f.stroke;
        std::string row;
        // Ink sits in columns 1 to stroke, with a blank column before, one after and half a gap.
        // DigitsWidth counts the same width.
        for (int x = 0; x < f.stroke + 2 + f.gap / 2; ++x) {
            row += dotRow && x >= 1 && x <= f.stroke ? '#' : '.';
        }
        rows.push_back(row);
    }
    return FontBlobFile::FromRows(rows);
}

FontBlobFile DigitFontBlob(const DigitFont& f) {
    FontBlobFile font;
    font.height = (BYTE)f.height;
    font.spaceWidth = (BYTE)(f.width + f.gap);
    // Codes 1 to 127 with a segment mask get a segment glyph, and '.' and ':' get dot glyphs;
    // other characters have none. spaceWidth equals a digit cell, so a space keeps digits aligned.
    for (int c = 1; c < 128; ++c) {
        if (const uint8_t segments = SegmentsOf((char)c)) {
            font.glyphs[c] = SegmentGlyph(f, segments);
        }
    }
    font.glyphs['.'] = DotGlyph(f, false);
    font.glyphs[':'] = DotGlyph(f, true);
    return font;
}

int DigitsWidth(uint32_t fontId, const std::string& text) {
    const DigitFont& f = FontSpec(fontId);
    int width = 0;
    for (char c : text) {
        // Must agree with the glyph widths above, or Painter::Digits clips its own text. "12:34"
        // in the big font is 4 * 17 + 6 = 74.
        width += c == ' '               ? f.width + f.gap
                 : c == '.' || c == ':' ? f.stroke + 2 + f.gap / 2
                 : SegmentsOf(c)        ? f.width + f.gap
                                        : 0;
    }
    return width;
}

const char* KeyName(uint32_t code, char* buffer, size_t size) {
    static const struct {
        uint32_t code;
        const char* name;
    } kNames[] = {{50, "Num ."},  {51, "Num -"},     {52, "Num +"},     {53, "Num /"},       {54, "Num *"},
                  {60, "-"},      {61, "="},         {62, "Backspace"}, {68, ","},           {69, "."},
                  {70, "/"},      {71, "Space"},     {73, "Tab"},       {74, "Enter"},       {80, "Ctrl"},
                  {81, "Shift"},  {82, "Caps Lock"}, {83, "Num Lock"},  {84, "Scroll Lock"}, {110, "Up"},
                  {111, "Down"},  {112, "Left"},     {113, "Right"},    {120, "Page Up"},    {121, "Page Down"},
                  {122, "Home"},  {123, "End"},      {124, "Insert"},   {125, "Delete"},     {126, "Pause"},
                  {127, "Escape"}};
    // Digits, letters, numpad digits and function keys come from ranges, so code 12 gives "C". Any
    // other code starts as "key N" and takes the name of a matching table row. The caller's buffer
    // holds the text that is returned.
    if (code <= 9) {
        snprintf(buffer, size, "%c", (char)('0' + code));
    } else if (code <= 35) {
        snprintf(buffer, size, "%c", (char)('A' + code - 10));
    } else if (code >= 40 && code <= 49) {
        snprintf(buffer, size, "Num %u", (unsigned)(code - 40));
    } else if (code >= 90 && code <= 101) {
        snprintf(buffer, size, "F%u", (unsigned)(code - 89));
    } else {
        snprintf(buffer, size, "key %u", (unsigned)code);
        for (const auto& k : kNames) {
            if (k.code == code) {
                snprintf(buffer, size, "%s", k.name);
            }
        }
    }
    return buffer;
}

// Drawing helpers over a command block.
struct Painter {
    // Held by reference, so a Painter must not outlive the block; each Draw function makes a new
    // one over the frame's block.
    GfxBlock& b;

    void Box(int x1, int y1, int x2, int y2, Rgb c) {
        b.FillRgb((WORD)x1, (WORD)y1, (WORD)x2, (WORD)y2, c.r, c.g, c.b);
    }
    void Outline(int x1, int y1, int x2, int y2, Ink ink) {
        // Each Line returns the block again, so two lines chain per statement, and the four
        // together trace the rectangle.
        b.Line((WORD)x1, (WORD)y1, (WORD)x2, (WORD)y1, ink).Line((WORD)x2, (WORD)y1, (WORD)x2, (WORD)y2, ink);
        b.Line((WORD)x2, (WORD)y2, (WORD)x1, (WORD)y2, ink).Line((WORD)x1, (WORD)y2, (WORD)x1, (WORD)y1, ink);
    }
    // Text on one line that starts at (x, y), clipped at right.
    void Label(BYTE slot, Ink ink, int x, int y, const std::string& text, int right = kWidth - 1) {
        // The clip box runs from x to right and 16 pixels down from y, and the text starts at its
        // top-left corner.
        b.Text(slot, ink, (WORD)x, (WORD)y, (WORD)right, (WORD)(y + 16), (short)x, (short)y, text);
    }
    void Centred(BYTE slot, Ink ink, int left, int right, int y, const std::string& text) {
        // Centres by the estimated width but never starts left of left, so text too long to fit is
        // clipped at right instead.
        Label(slot, ink, std::max(left, (left + right - TextWidth(slot, text)) / 2), y, text, right);
    }
    // An image at its own size.
    void Sprite(uint32_t id, int x, int y, int width, int height) {
        // Draws the image from its own origin at 1:1 into a box of the given size.
        b.Tile(id, 0, 0, (WORD)x, (WORD)y, (DWORD)width, (DWORD)height);
    }
    void Digits(uint32_t font, Ink ink, int x, int y, const std::string& text) {
        // The clip box is exactly the text's DigitsWidth wide and one font height tall.
        const int right = x + DigitsWidth(font, text), bottom = y + FontSpec(font).height;
        b.FontText(font, ink, (WORD)x, (WORD)y, (WORD)right, (WORD)bottom, (short)x, (short)y, text);
    }
    void Panel(int x1, int y1, int x2, int y2, const std::string& title) {
        // The border is drawn last so the body and head strips do not cover it.
        Box(x1, y1, x2, y2, kPanel);
        Box(x1, y1, x2, y1 + 16, kPanelHead);
        Label(1, kInkText, x1 + 8, y1 + 2, title, x2 - 4);
        Outline(x1, y1, x2, y2, kInkBorder);
    }
    void Ticks(int x, int top, int bottom) {
        // Five ticks, at 0, 25, 50, 75 and 100.
        for (int level = 0; level <= 100; level += 25) {
            const int y = LevelY(level, top, bottom);
            b.Line((WORD)x, (WORD)y, (WORD)(x + 5), (WORD)y, kInkFaint);
        }
    }
};

bool Inside(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

std::string Percent(double level) {
    return std::to_string((int)std::lround(level));
}
} // namespace

CDeskDemo::CDeskDemo(const std::string& deskName) : m_deskName(deskName) {
    // The show is under way: the second cue stands and the third fades in.
    m_cue = 2;
    // m_from holds where the fade starts, so the third cue fades in from the second cue's levels.
    // -1 in m_manual means the channel follows the cues.
    for (int i = 0; i < kChannels; ++i) {
        m_manual[i] = -1;
        m_from[i] = kCues[1].levels[i];
    }
    for (int i = 0; i < kPlaybacks; ++i) {
        m_playback[i] = kPlaybackTable[i].level;
    }
    // Each watch tag gets an empty list now because FlagList reads the lists with at(), which
    // needs the tag to exist.
    m_flags["WHLC"] = {};
    m_flags["WHLG"] = {};
    m_flags["WRDC"] = {};
    m_flags["WRDG"] = {};
}

// ---- The link.

DeskBytes CDeskDemo::StartLink(uint64_t nowMs) {
    // Advance runs first so the clock is current. The link state is then reset so that the first
    // frame may go at once with no acknowledgement awaited. Re-upload times are cleared because
    // the display has nothing yet.
    Advance(nowMs);
    m_linkUp = true;
    m_awaiting = false;
    m_token = 0;
    m_nextFrameMs = nowMs;
    m_reuploadedMs.clear();
    // The display empties its images and fonts on every connect.
    DeskBytes all;
    for (uint32_t id : kImageIds) {
        Raw(all, UploadOf(id, false));
    }
    for (uint32_t id : kFontIds) {
        Raw(all, UploadOf(id, true));
    }
    // Watch tables number channels and groups from 1, the same numbers that watch flags carry.
    std::vector<WatchItem> channels, groups;
    for (int i = 0; i < kChannels; ++i) {
        channels.push_back({(uint32_t)(i + 1), kChannelTable[i].name, 0});
    }
    for (uint32_t i = 0; i < kGroupCount; ++i) {
        groups.push_back({i + 1, kGroupNames[i], 0});
    }
    Raw(all, Packet("Wchn", WatchTable(channels)));
    Raw(all, Packet("Wgrp", WatchTable(groups)));
    // Sends the current flag lists, so the display starts from the desk's state, for example a
    // highlight set before a reconnect.
    for (const char* tag : kWatchTags) {
        Raw(all, FlagList(tag));
    }
    return all;
}

DeskBytes CDeskDemo::Answer(const std::string& tag, const unsigned char* payload, uint32_t size, uint64_t nowMs) {
    // Reads a 32-bit field at an offset, or 0 when the payload is too short to hold it.
    auto field = [&](uint32_t at) { return at + 4 <= size ? LoadU32(payload + at) : 0u; };
    if (tag == "DGCp") {
        // Only the acknowledgement with the last frame's token ends the wait. The token sits at
        // byte 4, after the 32-bit zero that NextFrame writes first.
        if (m_awaiting && size >= 5 && payload[4] == m_token) {
            m_awaiting = false;
        }
    } else if (tag == "DDrw") {
        // Makes a frame due now, but NextFrame still holds it while an acknowledgement is awaited.
        m_nextFrameMs = std::min(m_nextFrameMs, nowMs);
    } else if (tag == "DKey" || tag == "DTch") {
        // Key and touch payloads need 13 bytes: the event byte at 4 and 32-bit fields at 5 and 9.
        if (size < 13) {
            return {};
        }
        Advance(nowMs);
        const bool highlightBefore = m_highlight;
        if (tag == "DKey") {
            OnKey(payload[4], field(5));
        } else {
            OnTouch(payload[4], (int32_t)field(5), (int32_t)field(9));
        }
        // Input pulls the next frame forward to 40 ms after the last send, never later than
        // already planned. With a frame sent at 1000 and the next due at 1200, a touch makes it
        // due at 1040.
        m_nextFrameMs = std::min(m_nextFrameMs, m_sentMs + kInputFrameGapMs);
        if (m_highlight != highlightBefore) {
            return FlagList("WHLC"); // the HIGHLIGHT button reaches the Watch window
        }
    } else if ((tag == "ImgM" || tag == "FntM") && size >= 8) {
        const bool font = tag == "FntM";
        // Images and fonts have separate id spaces, so the key puts the font flag above the 32-bit
        // id.
        const uint64_t key = (uint64_t)font << 32 | field(4);
        auto last = m_reuploadedMs.find(key);
        // A repeat request for the same id within a second gets nothing. A time is stored only
        // when an upload was built, so ids the page does not draw are never remembered.
        if (last != m_reuploadedMs.end() && nowMs - last->second < kReuploadGapMs) {
            return {};
        }
        DeskBytes upload = UploadOf(field(4), font);
        if (!upload.empty()) {
            m_reuploadedMs[key] = nowMs;
        }
        return upload;
    } else if (std::find(std::begin(kWatchTags), std::end(kWatchTags), tag) != std::end(kWatchTags)) {
        return OnWatchChange(tag, payload, size);
    }
    return {};
}

DeskBytes CDeskDemo::NextFrame(uint64_t nowMs) {
    if (!m_linkUp) {
        return {};
    }
    if (m_awaiting) {
        // A lost acknowledgement holds frames back for at most kAckGiveUpMs. After that the wait
        // is dropped and a frame may go.
        if (nowMs - m_sentMs < kAckGiveUpMs) {
            return {};
        }
        m_awaiting = false;
    }
    if (nowMs < m_nextFrameMs) {
        return {};
    }
    const time_t now = time(nullptr);
    const tm* local = localtime(&now);
    // The wall clock is used only for the clock readout. A null localtime result shows midnight.
    const uint32_t secondsOfDay = local ? (uint32_t)(local->tm_hour * 3600 + local->tm_min * 60 + local->tm_sec) : 0;
    const std::vector<unsigned char> commands = DrawPage(nowMs, secondsOfDay);
    // Tokens cycle from 1 to 255 and skip 0, so no frame ever carries the 0 that StartLink resets
    // to.
    m_token = m_token == 255 ? 1 : (uint8_t)(m_token + 1);
    DeskBytes payload;
    // The payload is a 32-bit zero, the token byte and the command length, followed by the
    // commands.
    U32(U8(U32(payload, 0), m_token), (uint32_t)commands.size());
    m_awaiting = true;
    m_sentMs = nowMs;
    m_nextFrameMs = nowMs + kFramePeriodMs;
    return Packet("DGfx", Raw(payload, commands));
}

uint64_t CDeskDemo::NextDueMs() const {
    if (!m_linkUp) {
        return UINT64_MAX;
    }
    // While a frame is awaited, the next event is the give-up time rather than the frame time.
    return m_awaiting ? m_sentMs + kAckGiveUpMs : m_nextFrameMs;
}

// An image or a font as its upload message; empty for an id the page does not draw.
DeskBytes CDeskDemo::UploadOf(uint32_t id, bool font) const {
    if (font) {
        if (id != kBigDigits && id != kSmallDigits) {
            return {};
        }
        // The font blob is built again from FontSpec for each request.
        const std::vector<BYTE> blob = DigitFontBlob(FontSpec(id)).Bytes();
        return Upload("FntU", id, {(uint32_t)blob.size(), 0}, DeskBytes(blob.begin(), blob.end()));
    }
    // The ImgU header holds the pixel byte count, width, height and an alpha flag.
    auto image = [](uint32_t imageId, int width, int height, const DeskBytes& pixels, bool alpha) {
        return Upload("ImgU", imageId, {(uint32_t)pixels.size(), (uint32_t)width, (uint32_t)height, alpha ? 1u : 0u},
                      pixels);
    };
    switch (id) {
    case kStage:
        return image(id, kStageW, kStageH, StagePixels(), false);
    case kKnob:
        return image(id, kKnobW, kKnobH, KnobPixels(), true);
    case kLampOn:
    case kLampOff:
        // Both lamp ids share one picture maker and differ only in whether the lamp is lit.
        return image(id, kLampSize, kLampSize, LampPixels(id == kLampOn), true);
    case kSpot:
        return image(id, kSpotW, kSpotH, SpotPixels(), true);
    case kFixture: {
        const DeskBytes file = FixtureBmp();
        return Upload("BmpU", id, {(uint32_t)file.size(), 1}, file); // magenta is transparent
    }
    case kPicker:
        return Upload("ImgC", id, {1, kPickerW, kPickerH, 0}, DeskBytes()); // a gradient reference
    default:
        return {};
    }
}

// ---- Watch flags: a switch on names its number; a switch off names none and clears the flag everywhere.

DeskBytes CDeskDemo::OnWatchChange(const std::string& tag, const unsigned char* payload, uint32_t size) {
    // operator[] would make a list for any tag, but Answer passes only the four watch tags.
    std::vector<uint32_t>& numbers = m_flags[tag];
    // A 1 with a number adds that number once, and a 0 clears the list. Anything else, including a
    // number out of range, changes nothing and gets no reply.
    if (size >= 8 && LoadU32(payload) == 1) {
        const uint32_t number = LoadU32(payload + 4);
        const uint32_t items = tag.back() == 'C' ? kChannels : kGroupCount;
        if (number < 1 || number > items) {
            return {}; // no such channel or group
        }
        if (std::find(numbers.begin(), numbers.end(), number) == numbers.end()) {
            numbers.push_back(number);
        }
    } else if (size >= 4 && LoadU32(payload) == 0) {
        numbers.clear();
    } else {
        return {};
    }
    // Only the channel highlight list drives m_highlight, so the HIGHLIGHT lamp follows changes
    // made on the display.
    if (tag == "WHLC") {
        m_highlight = !numbers.empty();
    }
    // The reply is the whole list, not just the change.
    return FlagList(tag);
}

DeskBytes CDeskDemo::FlagList(const std::string& tag) const {
    const std::vector<uint32_t>& numbers = m_flags.at(tag);
    DeskBytes list;
    // The count comes first, then each number, all as 32-bit values, sent under the watch tag
    // itself.
    U32(list, (uint32_t)numbers.size());
    for (uint32_t n : numbers) {
        U32(list, n);
    }
    return Packet(tag.c_str(), list);
}

// ---- The show.

void CDeskDemo::Advance(uint64_t nowMs) {
    // The first call only takes the reference time, so it adds nothing to the show clock.
    if (!m_started) {
        m_started = true;
        m_lastNowMs = nowMs;
    }
    // Time moving backwards adds nothing, and m_lastNowMs never decreases. While paused, real time
    // passes without reaching m_showMs, so fades and holds freeze.
    if (nowMs > m_lastNowMs && !m_paused) {
        m_showMs += nowMs - m_lastNowMs;
    }
    m_lastNowMs = std::max(m_lastNowMs, nowMs);
    const uint64_t fadeMs = (uint64_t)kCues[m_cue].fadeSeconds * 1000;
    // At most one cue per call. Cue index 2 has a 3 s fade; started at show time 0, the next cue
    // runs once the show time reaches 3000 + 5000 = 8000 ms. After the last cue the list starts
    // again.
    if (m_showMs >= m_fadeStartMs + fadeMs + kHoldMs) {
        Go((m_cue + 1) % kCueCount);
    }
}

// The share of the fade done, capped at 1 once the fade is over.
double CDeskDemo::FadeProgress() const {
    const double fadeMs = kCues[m_cue].fadeSeconds * 1000.0;
    return std::min(1.0, (double)(m_showMs - m_fadeStartMs) / fadeMs);
}

// Straight-line interpolation: from 20 to 60, halfway through the fade gives 40.
double CDeskDemo::CueLevel(int channel) const {
    const double from = m_from[channel], to = kCues[m_cue].levels[channel];
    return from + (to - from) * FadeProgress();
}

// The current levels are read before m_cue changes, because CueLevel uses the old cue and its
// progress. A GO in mid-fade thus starts the new fade from where the old one stood, without a
// jump.
void CDeskDemo::Go(int cue) {
    for (int c = 0; c < kChannels; ++c) {
        m_from[c] = CueLevel(c);
    }
    m_cue = cue;
    m_fadeStartMs = m_showMs;
}

int CDeskDemo::ChannelLevel(int channel) const {
    if (m_manual[channel] >= 0) {
        return m_manual[channel];
    }
    double level = CueLevel(channel);
    if (kChannelTable[channel].chase >= 0) {
        // A held flash on the Chase playback forces full depth.
        const double depth = (m_flash[kChase] ? 100 : m_playback[kChase]) / 100.0;
        const double wave =
            std::sin(2 * kPi * (m_showMs / kChasePeriodMs + kChannelTable[channel].chase / 3.0)) * 0.5 + 0.5;
        // The wave runs from 0 to 1, and the level is cut by depth times wave. At depth 60 and the
        // wave's peak, a cue level of 50 drops to 20.
        level *= 1 - depth * wave;
    }
    return (int)std::lround(level);
}

void CDeskDemo::PressButton(int button) {
    switch (button) {
    case kButtonGo:
        Go((m_cue + 1) % kCueCount);
        break;
    case kButtonPause:
        m_paused = !m_paused;
        break;
    case kButtonBack:
        // Adding kCueCount before the modulo keeps BACK from the first cue non-negative, so it
        // wraps to the last.
        Go((m_cue + kCueCount - 1) % kCueCount);
        break;
    case kButtonRelease:
        // Every channel follows the cues again, and the colour effect runs again.
        std::fill(std::begin(m_manual), std::end(m_manual), -1);
        m_pickerHeld = false;
        break;
    case kButtonBlind:
        m_blind = !m_blind;
        break;
    case kButtonHighlight: {
        m_highlight = !m_highlight;
        // Replaces the channel highlight list with just the selected channel, or empties it.
        // Answer then sends the list because m_highlight changed.
        std::vector<uint32_t>& numbers = m_flags["WHLC"];
        numbers.clear();
        if (m_highlight) {
            numbers.push_back((uint32_t)(m_selected + 1));
        }
        break;
    }
    case kButtonClear:
        m_command.clear();
        m_result.clear();
        break;
    }
}

void CDeskDemo::OnKey(uint8_t event, uint32_t code) {
    if (event == REMOTE_KEY_CHARACTER) {
        OnCharacter(code);
        return;
    }
    // Key releases and other events are ignored.
    if (event != REMOTE_KEY_PRESS && event != REMOTE_KEY_REPEAT) {
        return;
    }
    char name[32];
    m_lastKey = std::string(KeyName(code, name, sizeof name)) + "  (code " + std::to_string(code) +
                (event == REMOTE_KEY_REPEAT ? ", repeat)" : ")");
    // Enter and Escape reach the desk as keys only: the display keeps them from becoming characters.
    if (code == 74) { // Enter
        Execute();
    } else if (code == 127) { // Escape
        m_command.clear();
        m_result.clear();
    } else if (code == 62) { // Backspace
        if (!m_command.empty()) {
            m_command.pop_back();
        }
    } else if (code == 112 || code == 113) { // Left, Right
        // Adding kChannels - 1 steps left with wrap-around and never goes negative.
        m_selected = (m_selected + (code == 112 ? kChannels - 1 : 1)) % kChannels;
    } else if (code == 110 || code == 111) { // Up, Down
        // Nudges from the level the channel shows now, including a running chase, and makes that
        // level manual, clamped to 0 to 100.
        m_manual[m_selected] = Clamp(ChannelLevel(m_selected) + (code == 110 ? 5 : -5), 0, 100);
    }
}

void CDeskDemo::OnCharacter(uint32_t character) {
    // Only printable ASCII is taken, and the command stops growing at 32 characters.
    if (character >= 32 && character < 127 && m_command.size() < 32) {
        m_command += (char)character;
    }
}

// Commands: "5 @ 80", "1-4 @ 50" (or "1 thru 4 at full"), "go", "go 3", "release".
void CDeskDemo::Execute() {
    // Runs of digits and runs of letters become lower-case words, and any other non-space
    // character is a word of its own. So "1-4@50" becomes "1", "-", "4", "@", "50".
    std::vector<std::string> words;
    for (size_t i = 0; i < m_command.size();) {
        const char c = (char)tolower((unsigned char)m_command[i]);
        if (isspace((unsigned char)c)) {
            ++i;
        } else if (isdigit((unsigned char)c) || isalpha((unsigned char)c)) {
            const bool digits = isdigit((unsigned char)c) != 0;
            std::string word;
            while (i < m_command.size() &&
                   (digits ? isdigit((unsigned char)m_command[i]) : isalpha((unsigned char)m_command[i]))) {
                word += (char)tolower((unsigned char)m_command[i++]);
            }
            words.push_back(word);
        } else {
            words.push_back(std::string(1, c));
            ++i;
        }
    }
    // A word is a number only if it starts with a digit, has at most three characters and is not
    // above high; otherwise -1. Three digits always fit stoi.
    auto number = [&](size_t i, int high) {
        return i < words.size() && !words[i].empty() && isdigit((unsigned char)words[i][0]) && words[i].size() <= 3 &&
                       std::stoi(words[i]) <= high
                   ? std::stoi(words[i])
                   : -1;
    };
    // The typed text is kept for the error message because the command line is cleared at once.
    const std::string typed = m_command;
    m_command.clear();
    if (words.size() == 1 && words[0] == "release") {
        PressButton(kButtonRelease);
        m_result = "Released every channel";
        return;
    }
    if (!words.empty() && words[0] == "go") {
        // Plain "go" runs the next cue. Words use cue numbers from 1 while m_cue is an index, so
        // the next cue's number is (m_cue + 1) % kCueCount + 1. A "go" that does not parse falls
        // through and fails as a channel command.
        const int cue = words.size() == 1 ? (m_cue + 1) % kCueCount + 1 : number(1, kCueCount);
        if (words.size() <= 2 && cue >= 1) {
            Go(cue - 1);
            m_result = std::string("Go: cue ") + kCues[cue - 1].number + " " + kCues[cue - 1].name;
            return;
        }
    }
    // The expected shape is a channel, an optional "-" or "thru" end channel, then "@" or "at"
    // with a number or "full"/"ff", and nothing after. "1 thru 4 at full" sets channels 1 to 4 to
    // 100.
    size_t i = 0;
    const int first = number(i++, kChannels);
    int last = first;
    if (i < words.size() && (words[i] == "-" || words[i] == "thru")) {
        last = number(++i, kChannels);
        ++i;
    }
    int level = -1;
    if (i < words.size() && (words[i] == "@" || words[i] == "at")) {
        ++i;
        level = i < words.size() && (words[i] == "full" || words[i] == "ff") ? 100 : number(i, 100);
        ++i;
    }
    // A missing or bad end channel is -1 and fails last < first. A missing level stays -1. i !=
    // words.size() rejects trailing words.
    if (first < 1 || last < first || level < 0 || i != words.size()) {
        m_result = "Unknown command: " + typed;
        return;
    }
    for (int c = first; c <= last; ++c) {
        m_manual[c - 1] = level;
    }
    // The selection moves to the first channel set.
    m_selected = first - 1;
    m_result = (first == last ? "Channel " + std::to_string(first)
                              : "Channels " + std::to_string(first) + "-" + std::to_string(last)) +
               " at " + std::to_string(level) + "%";
}

void CDeskDemo::OnTouch(uint8_t event, int32_t x, int32_t y) {
    // Only a flash capture needs undoing on release, so a flash lasts exactly as long as the
    // touch.
    if (event == REMOTE_TOUCH_RELEASE) {
        if (m_capture == kCaptureFlash) {
            m_flash[m_captureIndex] = false;
        }
        m_pressed = -1;
        m_capture = kCaptureNone;
        return;
    }
    // A drag moves only what the press captured; with no capture it does nothing.
    if (event == REMOTE_TOUCH_DRAG) {
        if (m_capture == kCaptureChannel) {
            m_manual[m_captureIndex] = LevelAt(y, kChannelTrackTop, kChannelTrackBottom);
        } else if (m_capture == kCapturePlayback) {
            m_playback[m_captureIndex] = LevelAt(y, kPlaybackTrackTop, kPlaybackTrackBottom);
        } else if (m_capture == kCapturePicker) {
            // The drag is clamped to the picture, so the point stays inside it.
            m_pickX = Clamp(x - kPickerX, 0, kPickerW - 1) / (double)(kPickerW - 1);
            m_pickY = Clamp(y - kPickerY, 0, kPickerH - 1) / (double)(kPickerH - 1);
        }
        return;
    }
    if (event != REMOTE_TOUCH_PRESS) {
        return;
    }
    // Tests run in order and the first hit wins: channel tracks with 12 pixels of slack above and
    // below, channel headings, playback tracks, flash buttons, control buttons, the picker, then
    // the cue rows.
    for (int i = 0; i < kChannels; ++i) {
        const int left = ChannelLeft(i), right = left + kChannelWidth - 1;
        if (Inside(x, y, left, kChannelTrackTop - 12, right, kChannelTrackBottom + 12)) {
            m_selected = i;
            m_capture = kCaptureChannel;
            m_captureIndex = i;
            m_manual[i] = LevelAt(y, kChannelTrackTop, kChannelTrackBottom);
            return;
        }
        // The heading area, from 62 down to just above the track's slack, only selects the
        // channel.
        if (Inside(x, y, left, 62, right, kChannelTrackTop - 13)) {
            m_selected = i;
            return;
        }
    }
    for (int i = 0; i < kPlaybacks; ++i) {
        const int left = PlaybackLeft(i), right = left + kPlaybackWidth - 1;
        if (Inside(x, y, left, kPlaybackTrackTop - 12, right, kPlaybackTrackBottom + 12)) {
            m_capture = kCapturePlayback;
            m_captureIndex = i;
            m_playback[i] = LevelAt(y, kPlaybackTrackTop, kPlaybackTrackBottom);
            return;
        }
        // The same box that DrawPlaybacks draws for the flash button.
        if (Inside(x, y, left + 8, kFlashTop, left + 70, kFlashBottom)) {
            m_capture = kCaptureFlash;
            m_captureIndex = i;
            m_flash[i] = true;
            return;
        }
    }
    for (int i = 0; i < kButtons; ++i) {
        if (Inside(x, y, ButtonLeft(i), kButtonTop, ButtonLeft(i) + kButtonWidth - 1, kButtonBottom)) {
            m_capture = kCaptureButton;
            // The button is drawn pressed until the release clears m_pressed.
            m_pressed = i;
            PressButton(i);
            return;
        }
    }
    if (Inside(x, y, kPickerX, kPickerY, kPickerX + kPickerW - 1, kPickerY + kPickerH - 1)) {
        m_capture = kCapturePicker;
        m_pickerHeld = true;
        // The press is inside the picture, so no clamping is needed here.
        m_pickX = (x - kPickerX) / (double)(kPickerW - 1);
        m_pickY = (y - kPickerY) / (double)(kPickerH - 1);
        return;
    }
    for (int i = 0; i < kCueCount; ++i) {
        const int top = kCueRowsTop + i * kCueRowHeight;
        if (Inside(x, y, kCueLeft, top, kCueRight, top + kCueRowHeight - 1)) {
            Go(i);
            return;
        }
    }
}

// ---- The picture.

std::vector<unsigned char> CDeskDemo::DrawPage(uint64_t nowMs, uint32_t secondsOfDay) {
    // Advance runs first so levels, fades and the picked colour are current for this frame.
    Advance(nowMs);
    GfxBlock b;
    b.Begin(); // the palette changes only inside a frame
    for (const auto& entry : kInks) {
        b.Palette(entry.ink, entry.rgb.r, entry.rgb.g, entry.rgb.b);
    }
    // The picked point loops with periods of 9 and 6 seconds of show time, so it stops while
    // paused.
    if (!m_pickerHeld) { // the colour effect runs
        const double t = m_showMs / 1000.0;
        m_pickX = 0.5 + 0.42 * std::cos(2 * kPi * t / 9);
        m_pickY = 0.4 + 0.3 * std::sin(2 * kPi * t / 6);
    }
    const Rgb picked = PickedColour(m_pickX, m_pickY);
    b.Palette(kInkBeam, picked.r, picked.g, picked.b);
    Painter{b}.Box(0, 0, kWidth - 1, kHeight - 1, kBackground); // every frame from a full background

    // Output is level times master, halved for channels on the WRDC list. A channel at 80 with
    // master at 50 and dimmed outputs 20.
    double output[kChannels];
    const double master = (m_flash[kMaster] ? 100 : m_playback[kMaster]) / 100.0;
    const std::vector<uint32_t>& dimmed = m_flags["WRDC"];
    for (int i = 0; i < kChannels; ++i) {
        const bool dim = std::find(dimmed.begin(), dimmed.end(), (uint32_t)(i + 1)) != dimmed.end();
        output[i] = ChannelLevel(i) * master * (dim ? 0.5 : 1);
    }
    // Each panel draws its own box first, over the full background drawn above.
    DrawTitle(b, nowMs, secondsOfDay);
    DrawChannels(b, output);
    DrawPlaybacks(b);
    DrawControls(b);
    DrawStage(b, output);
    DrawColour(b);
    DrawCueList(b);
    DrawCommandLine(b, nowMs);
    b.EndFrame().Finish();
    return b.Bytes();
}

// Title bar: desk, show, the running cue, the clock.
void CDeskDemo::DrawTitle(GfxBlock& b, uint64_t nowMs, uint32_t secondsOfDay) {
    Painter p{b};
    // The title bar colour comes from the layout as three bytes.
    const Rgb title = {kTitleRgb[0], kTitleRgb[1], kTitleRgb[2]};
    p.Box(0, 0, kWidth - 1, kTitleBottom, title);
    p.Box(0, kTitleBottom + 1, kWidth - 1, kTitleBottom + 2, {70, 140, 230});
    p.Label(2, kInkWhite, 12, 4, m_deskName, 300);
    p.Label(0, kInkDim, 12, 20, "Show: Summer Tour    Universes 1-4    Fixtures 24", 330);
    const Cue& cue = kCues[m_cue];
    const double progress = FadeProgress();
    p.Label(2, kInkDim, 340, 11, "Cue");
    p.Digits(kBigDigits, kInkAmber, 372, 5, cue.number);
    p.Label(2, kInkWhite, 400, 11, cue.name, 560);
    const bool fading = progress < 1;
    // Paused takes precedence over fading, and fading over hold.
    const Rgb pill = m_paused ? Rgb{200, 130, 20} : fading ? Rgb{30, 150, 70} : Rgb{50, 80, 130};
    p.Box(570, 9, 650, 27, pill);
    p.Centred(1, kInkWhite, 570, 650, 12, m_paused ? "PAUSED" : fading ? "FADING" : "HOLD");
    // Rounds the remaining time up to whole seconds, so 1200 ms left shows 2 s.
    p.Label(1, kInkText, 662, 12,
            fading ? "Fade " + Percent(progress * 100) + "%"
                   : "Next in " +
                         std::to_string((m_fadeStartMs + cue.fadeSeconds * 1000 + kHoldMs - m_showMs + 999) / 1000) +
                         " s");
    char clock[16];
    // The % 24 keeps the hour below 24.
    snprintf(clock, sizeof clock, "%02u:%02u:%02u", (unsigned)(secondsOfDay / 3600 % 24),
             (unsigned)(secondsOfDay / 60 % 60), (unsigned)(secondsOfDay % 60));
    // Right-aligned 12 pixels from the edge, using the same width the digit clip box uses.
    p.Digits(kBigDigits, kInkAmber, kWidth - 12 - DigitsWidth(kBigDigits, clock), 5, clock);
    if (m_blind) {
        p.Box(728, 9, 788, 27, {150, 50, 170});
        p.Centred(1, kInkWhite, 728, 788, 12, "BLIND");
    }
    p.Label(6, kInkDim, 800, 13, "DMX");
    for (int u = 0; u < 4; ++u) { // output lamps of the four universes; the last one flickers with its traffic
        // The first three universe lamps stay lit. The fourth is off for one 300 ms step in every
        // three.
        const bool on = u < 3 || nowMs / 300 % 3 != 0;
        p.Sprite(on ? kLampOn : kLampOff, 822 + u * 16, 11, kLampSize, kLampSize);
    }
}

// Channel faders: the knob stands at the channel's level, the bar and the readout show its output.
void CDeskDemo::DrawChannels(GfxBlock& b, const double* output) {
    // The knob shows ChannelLevel, while the bar and readout show the output passed in from
    // DrawPage.
    Painter p{b};
    p.Panel(8, 44, 655, 330, "Channels");
    const std::vector<uint32_t>& highlighted = m_flags["WHLC"];
    for (int i = 0; i < kChannels; ++i) {
        const int left = ChannelLeft(i), centre = left + kChannelWidth / 2;
        if (i == m_selected) {
            p.Box(left, 62, left + kChannelWidth - 1, 324, {40, 48, 64});
        }
        // A channel on the display's highlight list gets an orange number.
        const bool lit = std::find(highlighted.begin(), highlighted.end(), (uint32_t)(i + 1)) != highlighted.end();
        p.Label(2, lit ? kInkOrange : kInkWhite, left + 4, 66, std::to_string(i + 1));
        if (m_manual[i] >= 0) {
            p.Label(6, kInkRed, left + 30, 69, "MAN");
        }
        p.Label(0, kInkDim, left + 4, 84, kChannelTable[i].name, left + kChannelWidth - 2);
        p.Ticks(centre - 13, kChannelTrackTop, kChannelTrackBottom);
        p.Box(centre - 3, kChannelTrackTop, centre + 3, kChannelTrackBottom, kTrack);
        const Rgb c = kChannelTable[i].colour;
        const int fillTop = LevelY(output[i], kChannelTrackTop, kChannelTrackBottom);
        // At 0 the fill top equals the bottom, and no bar is drawn.
        if (fillTop < kChannelTrackBottom) {
            p.Box(centre - 3, fillTop, centre + 3, kChannelTrackBottom, c);
        }
        // The knob is centred on the level, half its height above and below.
        p.Sprite(kKnob, centre - kKnobW / 2,
                 LevelY(ChannelLevel(i), kChannelTrackTop, kChannelTrackBottom) - kKnobH / 2, kKnobW, kKnobH);
        const std::string readout = Percent(output[i]);
        p.Digits(kSmallDigits, kInkAmber, left + kChannelWidth - 8 - DigitsWidth(kSmallDigits, readout), 300, readout);
    }
}

// Playbacks with flash buttons.
void CDeskDemo::DrawPlaybacks(GfxBlock& b) {
    Painter p{b};
    p.Panel(8, 338, 655, 640, "Playbacks");
    for (int i = 0; i < kPlaybacks; ++i) {
        const int left = PlaybackLeft(i), centre = left + kPlaybackWidth / 2;
        // A held flash shows 100 on the bar and readout while the knob stays at the fader level.
        const int effective = m_flash[i] ? 100 : m_playback[i];
        p.Centred(1, kInkWhite, left, left + kPlaybackWidth - 1, 360, kPlaybackTable[i].name);
        p.Ticks(centre - 16, kPlaybackTrackTop, kPlaybackTrackBottom);
        p.Box(centre - 4, kPlaybackTrackTop, centre + 4, kPlaybackTrackBottom, kTrack);
        const int fillTop = LevelY(effective, kPlaybackTrackTop, kPlaybackTrackBottom);
        if (fillTop < kPlaybackTrackBottom) {
            p.Box(centre - 4, fillTop, centre + 4, kPlaybackTrackBottom,
                  {kPlaybackFillRgb[0], kPlaybackFillRgb[1], kPlaybackFillRgb[2]});
        }
        p.Sprite(kKnob, centre - kKnobW / 2,
                 LevelY(m_playback[i], kPlaybackTrackTop, kPlaybackTrackBottom) - kKnobH / 2, kKnobW, kKnobH);
        const std::string readout = std::to_string(effective);
        p.Digits(kSmallDigits, kInkAmber, centre - DigitsWidth(kSmallDigits, readout) / 2, 568, readout);
        // The flash button's box matches the hit box in OnTouch.
        p.Box(left + 8, kFlashTop, left + 70, kFlashBottom, m_flash[i] ? kButtonDown : kButtonFace);
        p.Outline(left + 8, kFlashTop, left + 70, kFlashBottom, kInkBorder);
        p.Sprite(m_flash[i] ? kLampOn : kLampOff, left + 14, kFlashTop + 12, kLampSize, kLampSize);
        p.Label(1, kInkText, left + 33, kFlashTop + 12, "Flash", left + 68);
    }
}

// Control buttons.
void CDeskDemo::DrawControls(GfxBlock& b) {
    Painter p{b};
    p.Panel(8, 648, 655, 760, "Control");
    for (int i = 0; i < kButtons; ++i) {
        const int left = ButtonLeft(i), right = left + kButtonWidth - 1;
        const bool down = i == m_pressed;
        // GO is green, brighter while pressed. The other buttons use the face or pressed grey.
        const Rgb face = i == kButtonGo ? (down ? Rgb{70, 190, 100} : Rgb{34, 130, 64})
                         : down         ? kButtonDown
                                        : kButtonFace;
        p.Box(left, kButtonTop, right, kButtonBottom, face);
        p.Outline(left, kButtonTop, right, kButtonBottom, kInkBorder);
        // A faint line just inside the top edge.
        p.b.Line((WORD)(left + 1), (WORD)(kButtonTop + 1), (WORD)(right - 1), (WORD)(kButtonTop + 1), kInkFaint);
        p.Centred(2, kInkWhite, left, right, 704, kButtonNames[i]);
        // PAUSE, BLIND and HIGHLIGHT are toggles and show their state with a lamp.
        const bool toggle = i == kButtonPause || i == kButtonBlind || i == kButtonHighlight;
        if (toggle) {
            const bool on = i == kButtonPause ? m_paused : i == kButtonBlind ? m_blind : m_highlight;
            p.Sprite(on ? kLampOn : kLampOff, left + 6, kButtonTop + 6, kLampSize, kLampSize);
        }
    }
}

// Stage preview: the stage picture, the fixtures on the truss, a cyc groundrow in the cyc's colour and a spot
// that a mover sweeps across the floor.
void CDeskDemo::DrawStage(GfxBlock& b, const double* output) {
    Painter p{b};
    p.Panel(663, 44, 1015, 280, "Stage");
    // The stage picture is scaled from its 192 by 108 pixels to fill the shown area.
    b.Image(kStage, kStageX, kStageY, kStageShownW, kStageShownH, kStageX, kStageY, kStageShownW, kStageShownH);
    // The groundrow sits at 64% of the shown height, just above the floor line at 0.66 in
    // StagePixels.
    const int groundrowY = kStageY + kStageShownH * 64 / 100;
    p.Box(kStageX + 4, groundrowY, kStageX + kStageShownW - 5, groundrowY + 3,
          {Byte(output[kCycRed] * 2.55), Byte(output[kCycGreen] * 2.55), Byte(output[kCycBlue] * 2.55)});
    // One sweep takes 6500 ms of show time. The spot moves across once per sweep and up and down
    // twice.
    const double sweep = m_showMs / 6500.0;
    const int spotX = kStageX + (int)(kStageShownW * (0.5 + 0.36 * std::sin(2 * kPi * sweep)));
    const int spotY = kStageY + (int)(kStageShownH * (0.84 + 0.06 * std::cos(4 * kPi * sweep)));
    // The mover is the third fixture, k = 2, and its beams start 16 pixels below the fixture's
    // top.
    const int moverX = kStageX + 30 + 2 * 55, moverY = kStageY + 12 + 16;
    // Two lines from the mover to near the spot's ends form the beam, in the ink set each frame
    // from the picked colour.
    b.Line((WORD)moverX, (WORD)moverY, (WORD)(spotX - kSpotW / 2 + 2), (WORD)spotY, kInkBeam);
    b.Line((WORD)moverX, (WORD)moverY, (WORD)(spotX + kSpotW / 2 - 2), (WORD)spotY, kInkBeam);
    p.Sprite(kSpot, spotX - kSpotW / 2, spotY - kSpotH / 2, kSpotW, kSpotH);
    // Six fixtures, 55 pixels apart, hang from the truss.
    for (int k = 0; k < 6; ++k) {
        p.Sprite(kFixture, kStageX + 30 + k * 55 - kFixtureSize / 2, kStageY + 12, kFixtureSize, kFixtureSize);
    }
    p.Label(7, kInkDim, 671, 259, "Six moving heads on the truss; head 3 sweeps its spot across the floor", 1007);
}

// Colour picker: the gradient reference as one tile, with the picked point and its colour.
void CDeskDemo::DrawColour(GfxBlock& b) {
    Painter p{b};
    const Rgb picked = PickedColour(m_pickX, m_pickY);
    p.Panel(663, 288, 1015, 430, "Colour");
    p.Sprite(kPicker, kPickerX, kPickerY, kPickerW, kPickerH);
    // The picked point maps back onto the picture's pixels, the inverse of OnTouch.
    const int px = kPickerX + (int)std::lround(m_pickX * (kPickerW - 1));
    const int py = kPickerY + (int)std::lround(m_pickY * (kPickerH - 1));
    p.Outline(px - 4, py - 4, px + 4, py + 4, kInkWhite);
    p.Outline(px - 5, py - 5, px + 5, py + 5, kInkFaint);
    p.Box(920, 308, 1006, 360, picked);
    p.Outline(919, 307, 1007, 361, kInkBorder);
    // Hue in degrees, where the % 360 folds x = 1 back to 0.
    p.Label(1, kInkText, 920, 368, "Hue " + std::to_string((int)std::lround(m_pickX * 360) % 360));
    // Saturation falls as y grows, so the top of the picker is 100%.
    p.Label(1, kInkText, 920, 384, "Sat " + Percent((1 - m_pickY) * 100) + "%");
    p.Label(7, kInkDim, 920, 404, m_pickerHeld ? "held" : "colour FX running");
}

// Cue list with the running cue.
void CDeskDemo::DrawCueList(GfxBlock& b) {
    Painter p{b};
    const double progress = FadeProgress();
    p.Panel(663, 438, 1015, 640, "Cue list");
    for (int i = 0; i < kCueCount; ++i) {
        const int top = kCueRowsTop + i * kCueRowHeight;
        if (i == m_cue) {
            p.Box(kCueLeft, top, kCueRight, top + kCueRowHeight - 2, {36, 62, 110});
            // The running cue's row has a bar along its bottom that grows with the fade.
            p.Box(kCueLeft, top + kCueRowHeight - 3, kCueLeft + (int)((kCueRight - kCueLeft) * progress),
                  top + kCueRowHeight - 2, {90, 230, 120});
        }
        // The running cue is white and the next one amber, wrapping after the last cue; the rest
        // are dim.
        const Ink ink = i == m_cue ? kInkWhite : i == (m_cue + 1) % kCueCount ? kInkAmber : kInkDim;
        p.Label(1, ink, 676, top + 3, kCues[i].number);
        p.Label(1, ink, 700, top + 3, kCues[i].name, 950);
        p.Label(1, ink, 970, top + 3, std::to_string(kCues[i].fadeSeconds) + " s");
    }
    p.Label(7, kInkDim, 676, 622, "Click a cue to run it; GO runs the next one", 1007);
}

// Command line and the last key.
void CDeskDemo::DrawCommandLine(GfxBlock& b, uint64_t nowMs) {
    Painter p{b};
    p.Panel(663, 648, 1015, 760, "Command line");
    p.Box(671, 668, 1007, 692, {8, 10, 12});
    p.Outline(671, 668, 1007, 692, kInkBorder);
    // The cursor blinks on a 500 ms cycle.
    p.Label(2, kInkGreen, 677, 673, "> " + m_command + (nowMs / 500 % 2 ? "_" : ""), 1004);
    p.Label(1, kInkText, kKeyLineLeft, kKeyLineTop, "Last key: " + (m_lastKey.empty() ? "none yet" : m_lastKey),
            kKeyLineRight);
    // Red when the result begins with "Unknown", the prefix of Execute's error text.
    p.Label(1, m_result.rfind("Unknown", 0) == 0 ? kInkRed : kInkAmber, 671, 716, m_result, 1007);
    p.Label(7, kInkDim, 671, 738, "Type 5@80 or 1-4@50 and Enter; the arrows pick and move a channel", 1007);
}
