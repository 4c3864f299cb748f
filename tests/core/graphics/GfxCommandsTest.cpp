/*
 * Tests ExecuteGfxBlock, which walks a block of records with CGfxRecordWalker; each record is an
 * opcode, a length and operands. It keeps an open-frame flag and a 256-entry palette between
 * blocks and turns drawing records into calls on a target. GfxRecorder logs each call as a string,
 * GfxBlock builds records, and Display bundles the flag, the palette and the recorder. The cases
 * cover where the walk stops, frame gating, inclusive corners clipped to the client size, font
 * slots, tiling phases, images and missing resources.
 */
#include "display/GfxCommands.h"
#include "support/GfxBlock.h"
#include "support/GfxRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Calls = std::vector<std::string>;

namespace {
struct Display {
    BOOL inFrame = FALSE;
    COLORREF palette[256] = {};
    GfxRecorder target;

    // The log is cleared first, so each result holds only this block's calls; inFrame and palette
    // carry over to the next Run.
    Calls Run(const std::vector<BYTE>& block) {
        target.calls.clear();
        ExecuteGfxBlock(block.data(), (DWORD)block.size(), inFrame, palette, target);
        return target.calls;
    }
    Calls Run(const GfxBlock& block) { return Run(block.Bytes()); }
    // The records inside one frame, with palette entry 1 blue.
    Calls Frame(GfxBlock records) {
        // Blue is logged as ff0000 because the recorder prints the COLORREF value.
        std::vector<BYTE> block = GfxBlock().Begin().Palette(1, 0, 0, 255).Bytes();
        block.insert(block.end(), records.Bytes().begin(), records.Bytes().end());
        // The trailing END means the last record is followed by more bytes and therefore runs.
        block.push_back(NETWORKREMOTE_GFXCOMMAND_END);
        return Run(block);
    }
};

std::vector<BYTE> Concat(std::vector<BYTE> a, const std::vector<BYTE>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST(GfxWalker, RunsTheRecordsThatLieInsideTheBlockAndAreFollowedByMore) {
    const std::vector<BYTE> fill = GfxBlock().Fill(1, 1, 1, 1, 0).Bytes();
    struct Case {
        const char* name;
        std::vector<BYTE> block;
        Calls expected;
    };
    // A record runs only when a byte follows it, and END stops the walk. The fill before END draws
    // as 1,1,2,2 because its corners are inclusive, while a fill that ends the block draws
    // nothing.
    const Case cases[] = {
        {"record then END", Concat(fill, {255}), {"fill 1,1,2,2 000000"}},
        {"record alone, ending the block", fill, {}},
        {"record then one stray byte", Concat(fill, {7}), {"fill 1,1,2,2 000000"}},
        {"two bytes", {18, 0}, {}},
        {"empty", {}, {}},
        {"END first", Concat({255}, Concat(fill, {255})), {}},
        {"END in the middle", Concat(Concat(fill, {255}), Concat(fill, {255})), {"fill 1,1,2,2 000000"}},
        {"unknown opcodes skipped by length",
         Concat(GfxBlock().Record(0, {1}).Record(4, {}).Record(20, {1, 2, 3}).Record(21, {9}).Record(26, {}).Bytes(),
                Concat(fill, {255})),
         {"fill 1,1,2,2 000000"}},
        {"record running past the block", Concat(fill, {18, 200, 1, 2, 3}), {"fill 1,1,2,2 000000"}},
        {"record shorter than its operands is skipped",
         Concat(GfxBlock().Record(18, {1, 0, 1, 0, 1, 0, 1, 0}).Bytes(), Concat(fill, {255})),
         {"fill 1,1,2,2 000000"}},
        {"operand length past a short block", {18, 255, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        Display d;
        // The frame is marked open so the records draw without a BEGINFRAME; colour 0 is black in
        // the zeroed palette.
        d.inFrame = TRUE;
        EXPECT_EQ(d.Run(c.block), c.expected) << c.name;
    }
}

TEST(GfxWalker, YieldsOpcodesAndOperands) {
    GfxBlock block = GfxBlock().Palette(3, 10, 20, 30).Record(200, {}).Finish();
    CGfxRecordWalker walker(block.Data(), block.Size());
    GfxRecord r;
    ASSERT_TRUE(walker.Next(&r));
    EXPECT_EQ(r.opcode, NETWORKREMOTE_GFXCOMMAND_SETPALETTE);
    // The palette record carries four operand bytes, the index first and then three colour bytes.
    EXPECT_EQ(r.length, 4);
    EXPECT_EQ(r.operands[0], 3);
    ASSERT_TRUE(walker.Next(&r));
    EXPECT_EQ(r.opcode, 200);
    EXPECT_FALSE(walker.Next(&r));
    // Once the walk has ended, Next keeps returning FALSE.
    EXPECT_FALSE(walker.Next(&r));
}

TEST(GfxFrames, DrawingAndPaletteActOnlyInsideAFrame) {
    Display d;
    // Before any BEGINFRAME: the palette, the fill and ENDFRAME have no effect.
    EXPECT_EQ(d.Run(GfxBlock().Palette(1, 255, 0, 0).Fill(0, 0, 1, 1, 1).EndFrame().Finish()), Calls{});
    // The palette record outside a frame left entry 1 at zero.
    EXPECT_EQ(d.palette[1], 0u);
    EXPECT_FALSE(d.inFrame);

    // A frame may span blocks; a second BEGINFRAME changes nothing.
    EXPECT_EQ(d.Run(GfxBlock().Begin().Palette(1, 255, 0, 0).Begin().Finish()), Calls{});
    EXPECT_TRUE(d.inFrame);
    EXPECT_EQ(d.palette[1], RGB(255, 0, 0));
    EXPECT_EQ(d.Run(GfxBlock().Fill(0, 0, 1, 1, 1).EndFrame().Fill(0, 0, 1, 1, 1).EndFrame().Finish()),
              (Calls{"fill 0,0,2,2 0000ff", "endframe"}));
    EXPECT_FALSE(d.inFrame);
    EXPECT_EQ(d.palette[1], RGB(255, 0, 0)); // the palette is kept across frames
}

TEST(GfxCommands, PixelsPassTheClipBoxUpToTheClientSizeInclusive) {
    Display d;
    d.target.client = {1024, 768};
    // With a 1024 x 768 client the box reaches 1024 and 768 inclusive. 1025 and 769 fall outside,
    // and entry 7, never set, draws black.
    EXPECT_EQ(d.Frame(GfxBlock().Pixel(1024, 768, 1).Pixel(1025, 0, 1).Pixel(0, 769, 1).Pixel(0, 0, 7)),
              (Calls{"pixel 1024,768 ff0000", "pixel 0,0 000000"}));
}

TEST(GfxCommands, LineEndsAreMovedIntoTheClipBox) {
    Display d;
    d.target.client = {1024, 768};
    // Line ends are pulled to one past the inclusive box, 1025 across and 769 down, so 5000
    // becomes 1025 and 65535 becomes 769.
    EXPECT_EQ(d.Frame(GfxBlock().Line(10, 10, 5000, 10, 1).Line(0, 0, 2000, 100, 1).Line(5, 65535, 5, 3, 1)),
              (Calls{"line 10,10-1025,10 ff0000", "line 0,0-1025,100 ff0000", "line 5,769-5,3 ff0000"}));
}

TEST(GfxCommands, RectangleCornersAreInclusiveAndLimitedToTheClipBox) {
    struct Case {
        WORD x1, y1, x2, y2;
        const char* expected; // nullptr: nothing drawn
    };
    const Case cases[] = {
        {10, 10, 10, 10, "fill 10,10,11,11 ff0000"},
        {10, 20, 30, 40, "fill 10,20,31,41 ff0000"},
        {20, 10, 10, 30, nullptr},
        {10, 30, 20, 10, nullptr},
        {90, 70, 500, 500, "fill 90,70,102,82 ff0000"},
        {101, 0, 200, 5, "fill 101,0,102,6 ff0000"},
        {102, 0, 200, 5, nullptr},
    };
    for (const Case& c : cases) {
        Display d; // client 100 x 80: the box is (0, 0, 101, 81)
        Calls expected;
        if (c.expected) {
            expected.push_back(c.expected);
        }
        // Corners are inclusive, so 10,10 to 10,10 fills up to 11,11. Reversed corners draw
        // nothing, far corners stop at 102,82, and a left edge at 102 lies past the box.
        EXPECT_EQ(d.Frame(GfxBlock().Fill(c.x1, c.y1, c.x2, c.y2, 1)), expected)
            << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    }
    Display d;
    // FillRgb passes its colour directly, so the bytes 0x12, 0x34 and 0x56 log as COLORREF 563412.
    EXPECT_EQ(d.Frame(GfxBlock().FillRgb(1, 2, 3, 4, 0x12, 0x34, 0x56)), Calls{"fill 1,2,4,5 563412"});
}

TEST(GfxCommands, TextNeedsAFontSlotBelow25AndANonEmptyClip) {
    Display d;
    // Slots 25 and 255 are refused. The clip is widened by one like a fill and clamped to 102,82,
    // and a clip whose left edge is right of its right edge draws nothing.
    EXPECT_EQ(d.Frame(GfxBlock()
                          .Text(0, 1, 5, 6, 50, 60, -3, 4, "Hello")
                          .Text(24, 1, 0, 0, 500, 500, 0, 0, "x")
                          .Text(25, 1, 0, 0, 10, 10, 0, 0, "none")
                          .Text(255, 1, 0, 0, 10, 10, 0, 0, "none")
                          .Text(1, 1, 50, 0, 10, 10, 0, 0, "empty clip")),
              (Calls{"text 0 ff0000 5,6,51,61 -3,4 'Hello'", "text 24 ff0000 0,0,102,82 0,0 'x'"}));
}

TEST(GfxCommands, TextWithoutItsNulStopsAtTheEndOfItsRecord) {
    Display d;
    // With no NUL byte, the string runs to the end of the record, giving 'ab'.
    std::vector<BYTE> ops = {2, 1, 0, 0, 0, 0, 9, 0, 9, 0, 0, 0, 0, 0, 'a', 'b'};
    EXPECT_EQ(d.Frame(GfxBlock().Record(NETWORKREMOTE_GFXCOMMAND_TEXT, ops)),
              Calls{"text 2 ff0000 0,0,10,10 0,0 'ab'"});
    std::vector<BYTE> fontOps = {7, 0, 0, 0, 1, 0, 0, 0, 0, 9, 0, 9, 0, 1, 0, 2, 0, 'c'};
    d.target.fonts = {7};
    // Font text draws between a clip and an unclip; its clip operands are logged as given, 9,9
    // without widening.
    EXPECT_EQ(d.Frame(GfxBlock().Record(NETWORKREMOTE_GFXCOMMAND_FONTTEXT, fontOps)),
              (Calls{"clip 0,0,9,9", "fonttext 7 1,2 'c' ff0000", "unclip"}));
}

TEST(GfxCommands, TilingIsHandedOverWholeWithItsFirstTile) {
    Display d; // surface 100 x 80
    d.target.images[1] = {1, 1};
    d.target.images[2] = {0, 8};
    d.target.images[3] = {8, 0};
    d.target.images[4] = {16, 16};
    d.target.images[5] = {10, 20};
    d.target.images[6] = {0xFFFFFFFF, 0xFFFFFFFF};
    struct Case {
        const char* name;
        GfxBlock record;
        Calls expected;
    };
    // Tiling starts left of and above the rectangle by the phase modulo the image size. 25 mod 10
    // and 45 mod 20 are both 5, so 4,2 starts at -1,-3. 65535 mod 16 is 15, and on a 4 G image
    // 65535 stays 65535. A rectangle larger than the surface is cut to it, and a zero-sized image
    // or rectangle draws nothing.
    const Case cases[] = {
        {"phase 0: tiles from the corner", GfxBlock().Tile(5, 0, 0, 4, 2, 30, 40), {"tile 5 4,2,34,42 from 4,2"}},
        {"phase 1 shifts every tile one pixel left",
         GfxBlock().Tile(5, 1, 0, 4, 2, 30, 20),
         {"tile 5 4,2,34,22 from 3,2"}},
        {"a phase past the image starts further out",
         GfxBlock().Tile(5, 25, 45, 4, 2, 10, 10),
         {"tile 5 4,2,14,12 from -1,-3"}},
        {"the last tile of a huge phase", GfxBlock().Tile(4, 65535, 0, 0, 0, 40, 16), {"tile 4 0,0,40,16 from -15,0"}},
        {"4 G by 4 G of 1-pixel tiles: only the surface",
         GfxBlock().Tile(1, 0, 0, 98, 78, 0xFFFFFFFF, 0xFFFFFFFF),
         {"tile 1 98,78,100,80 from 98,78"}},
        {"a 4 G tile with the largest phase",
         GfxBlock().Tile(6, 65535, 65535, 0, 0, 50, 50),
         {"tile 6 0,0,50,50 from -65535,-65535"}},
        {"zero-width image", GfxBlock().Tile(2, 0, 0, 0, 0, 10, 10), {}},
        {"zero-height image", GfxBlock().Tile(3, 0, 0, 0, 0, 10, 10), {}},
        {"rectangle right of the surface", GfxBlock().Tile(4, 0, 0, 100, 0, 10, 10), {}},
        {"empty rectangle", GfxBlock().Tile(4, 0, 0, 0, 0, 0, 10), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d.Frame(c.record), c.expected) << c.name;
    }
}

TEST(GfxCommands, UnknownImagesAndFontsAreRequestedOncePerCommand) {
    Display d;
    // Each Tile, Image and FontText naming the unknown image 9 or font 4 logs one request and
    // draws nothing, even when the same request repeats.
    EXPECT_EQ(d.Frame(GfxBlock()
                          .Tile(9, 0, 0, 0, 0, 10, 10)
                          .Image(9, 0, 0, 10, 10, 0, 0, 10, 10)
                          .FontText(4, 1, 0, 0, 10, 10, 0, 0, "abc")
                          .FontText(4, 1, 0, 0, 10, 10, 0, 0, "abc")),
              (Calls{"imagemissing 9", "imagemissing 9", "fontmissing 4", "fontmissing 4"}));
}

TEST(GfxCommands, ImagesAndFontTextDrawInsideTheirClipRectangles) {
    Display d;
    d.target.images[3] = {40, 30};
    d.target.fonts = {8};
    // The image clip is an origin and a size, so 1,2 plus 30 x 40 gives 1,2,31,42, and the stretch
    // keeps its negative height. The font text clip 70,60,10,5 is passed on as given.
    EXPECT_EQ(d.Frame(GfxBlock().Image(3, -5, 6, 80, -60, 1, 2, 30, 40).FontText(8, 1, 70, 60, 10, 5, -2, 3, "Go")),
              (Calls{"clip 1,2,31,42", "stretch 3 -5,6 80x-60", "unclip", "clip 70,60,10,5",
                     "fonttext 8 -2,3 'Go' ff0000", "unclip"}));
    // An image of no size is still stretched: a gradient reference of width 0 draws the whole gradient.
    d.target.images[4] = {0, 7};
    EXPECT_EQ(d.Frame(GfxBlock().Image(4, 2, 3, 20, 10, 0, 0, 50, 50)),
              (Calls{"clip 0,0,50,50", "stretch 4 2,3 20x10", "unclip"}));
    // A clip region that cannot be made draws nothing.
    d.target.clipFails = true;
    // With clipFails set, neither the image nor the font text draws.
    EXPECT_EQ(d.Frame(GfxBlock().Image(3, 0, 0, 5, 5, 0, 0, 5, 5).FontText(8, 1, 0, 0, 5, 5, 0, 0, "x")), Calls{});
}
