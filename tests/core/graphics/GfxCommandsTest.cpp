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

    Calls Run(const std::vector<BYTE>& block) {
        target.calls.clear();
        ExecuteGfxBlock(block.data(), (DWORD)block.size(), inFrame, palette, target);
        return target.calls;
    }
    Calls Run(const GfxBlock& block) { return Run(block.Bytes()); }
    // The records inside one frame, with palette entry 1 blue.
    Calls Frame(GfxBlock records) {
        std::vector<BYTE> block = GfxBlock().Begin().Palette(1, 0, 0, 255).Bytes();
        block.insert(block.end(), records.Bytes().begin(), records.Bytes().end());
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
    EXPECT_EQ(r.length, 4);
    EXPECT_EQ(r.operands[0], 3);
    ASSERT_TRUE(walker.Next(&r));
    EXPECT_EQ(r.opcode, 200);
    EXPECT_FALSE(walker.Next(&r));
    EXPECT_FALSE(walker.Next(&r));
}

TEST(GfxFrames, DrawingAndPaletteActOnlyInsideAFrame) {
    Display d;
    // Before any BEGINFRAME: the palette, the fill and ENDFRAME have no effect.
    EXPECT_EQ(d.Run(GfxBlock().Palette(1, 255, 0, 0).Fill(0, 0, 1, 1, 1).EndFrame().Finish()), Calls{});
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
    EXPECT_EQ(d.Frame(GfxBlock().Pixel(1024, 768, 1).Pixel(1025, 0, 1).Pixel(0, 769, 1).Pixel(0, 0, 7)),
              (Calls{"pixel 1024,768 ff0000", "pixel 0,0 000000"}));
}

TEST(GfxCommands, LineEndsAreMovedIntoTheClipBox) {
    Display d;
    d.target.client = {1024, 768};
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
        EXPECT_EQ(d.Frame(GfxBlock().Fill(c.x1, c.y1, c.x2, c.y2, 1)), expected)
            << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    }
    Display d;
    EXPECT_EQ(d.Frame(GfxBlock().FillRgb(1, 2, 3, 4, 0x12, 0x34, 0x56)), Calls{"fill 1,2,4,5 563412"});
}

TEST(GfxCommands, TextNeedsAFontSlotBelow25AndANonEmptyClip) {
    Display d;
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
    std::vector<BYTE> ops = {2, 1, 0, 0, 0, 0, 9, 0, 9, 0, 0, 0, 0, 0, 'a', 'b'};
    EXPECT_EQ(d.Frame(GfxBlock().Record(NETWORKREMOTE_GFXCOMMAND_TEXT, ops)),
              Calls{"text 2 ff0000 0,0,10,10 0,0 'ab'"});
    std::vector<BYTE> fontOps = {7, 0, 0, 0, 1, 0, 0, 0, 0, 9, 0, 9, 0, 1, 0, 2, 0, 'c'};
    d.target.fonts = {7};
    EXPECT_EQ(d.Frame(GfxBlock().Record(NETWORKREMOTE_GFXCOMMAND_FONTTEXT, fontOps)),
              (Calls{"clip 0,0,9,9", "fonttext 7 1,2 'c' ff0000", "unclip"}));
}

TEST(GfxCommands, TilesCoverTheRectangleFromThePhase) {
    Display d;
    d.target.images[5] = {10, 20};
    EXPECT_EQ(d.Frame(GfxBlock().Tile(5, 0, 0, 4, 2, 30, 40)),
              (Calls{"clip 4,2,34,42", "image 5 4,2", "image 5 14,2", "image 5 24,2", "image 5 4,22", "image 5 14,22",
                     "image 5 24,22", "unclip"}));
    // A phase of one pixel shifts every tile left and adds a column clipped at the right.
    EXPECT_EQ(d.Frame(GfxBlock().Tile(5, 1, 0, 4, 2, 30, 20)),
              (Calls{"clip 4,2,34,22", "image 5 3,2", "image 5 13,2", "image 5 23,2", "image 5 33,2", "unclip"}));
    // A phase larger than the image starts further out; tiles wholly left of or above the area are skipped.
    EXPECT_EQ(d.Frame(GfxBlock().Tile(5, 25, 45, 4, 2, 10, 10)),
              (Calls{"clip 4,2,14,12", "image 5 -1,-3", "image 5 9,-3", "unclip"}));
}

TEST(GfxCommands, TilesOutsideTheSurfaceAreNotEnumerated) {
    Display d;
    d.target.surface = {50, 40};
    d.target.images[1] = {1, 1};
    d.target.images[2] = {0, 8};
    d.target.images[3] = {8, 0};
    d.target.images[4] = {16, 16};
    // A 4 G by 4 G rectangle of 1-pixel tiles: only the 2 x 2 tiles on the surface.
    Calls big = d.Frame(GfxBlock().Tile(1, 0, 0, 48, 38, 0xFFFFFFFF, 0xFFFFFFFF));
    EXPECT_EQ(
        big, (Calls{"clip 48,38,50,40", "image 1 48,38", "image 1 49,38", "image 1 48,39", "image 1 49,39", "unclip"}));
    // Zero-sized images and rectangles off the surface draw nothing.
    EXPECT_EQ(d.Frame(GfxBlock()
                          .Tile(2, 0, 0, 0, 0, 10, 10)
                          .Tile(3, 0, 0, 0, 0, 10, 10)
                          .Tile(4, 0, 0, 50, 0, 10, 10)
                          .Tile(4, 0, 0, 0, 0, 0, 10)),
              Calls{});
    // The last tile of a huge phase lands just inside.
    EXPECT_EQ(d.Frame(GfxBlock().Tile(4, 65535, 0, 0, 0, 40, 16)),
              (Calls{"clip 0,0,40,16", "image 4 -15,0", "image 4 1,0", "image 4 17,0", "image 4 33,0", "unclip"}));
}

TEST(GfxCommands, UnknownImagesAndFontsAreRequestedOncePerCommand) {
    Display d;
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
    EXPECT_EQ(d.Frame(GfxBlock().Image(3, -5, 6, 80, -60, 1, 2, 30, 40).FontText(8, 1, 70, 60, 10, 5, -2, 3, "Go")),
              (Calls{"clip 1,2,31,42", "stretch 3 -5,6 80x-60", "unclip", "clip 70,60,10,5",
                     "fonttext 8 -2,3 'Go' ff0000", "unclip"}));
    // A clip region that cannot be made draws nothing.
    d.target.clipFails = true;
    d.target.images[4] = {2, 2};
    EXPECT_EQ(d.Frame(GfxBlock()
                          .Image(3, 0, 0, 5, 5, 0, 0, 5, 5)
                          .FontText(8, 1, 0, 0, 5, 5, 0, 0, "x")
                          .Tile(4, 0, 0, 0, 0, 10, 10)),
              Calls{});
}
