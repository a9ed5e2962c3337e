// SPDX-License-Identifier: Apache-2.0
// Popups reached by name: the names, the messages on the wire, the close
// code, where a replacing popup stands, and when the popup's own input ends.
#include "rules/popup_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pins down the rules for popups reached by name, with tables of inputs and expected answers. The
// first test settles which strings may be names. The next two drive EncodeNameMessage and
// NameMessageReader, whose state lasts from one Feed to the next, so a message may arrive in
// pieces and a stream that broke stays refused. The rest cover the close code's text, the text
// form and new rectangle of a popup being replaced, and when a popup reads its own input.
TEST(IsPopupName, LettersDigitsDotUnderscoreHyphenUpTo64) {
    const struct {
        std::string name;
        bool valid;
    } rows[] = {
        {"build", true},
        {"Job-7.progress_2", true},
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false}, // too long
        {"", false},
        {".", false}, // a folder's own name
        {"..", false},
        {"...", true},
        {"a/b", false}, // would name a file in another folder
        {"a b", false},
        {"a\\b", false},
        {"caf\xC3\xA9", false}, // letters are ASCII letters
        {std::string("a\0b", 3), false},
        {"a:b", false},
        {"a*", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsPopupName(row.name), row.valid);
    }
}

// One reader takes all the chunks, since a message cut between two of them is completed only by
// state kept in the reader. A fresh reader per chunk would lose the first half.
std::vector<NameMessage> ReadAll(const std::vector<std::string>& chunks, bool* ok) {
    NameMessageReader reader;
    std::vector<NameMessage> messages;
    *ok = true;
    // Feed stands left of && so that it runs even after an earlier chunk failed; the other way
    // round, the first failure would skip the remaining chunks.
    for (const std::string& chunk : chunks)
        *ok = reader.Feed(chunk, &messages) && *ok;
    return messages;
}

TEST(NameMessages, RoundTripInAnyChunks) {
    // The explicit length 8 keeps the NUL in the middle and also takes in the literal's closing
    // NUL. With "L9:x" the payload is 12 bytes, and its colons and false header must not be read
    // as framing.
    const std::string line = std::string("a:b\n\r\0\xFF", 8) + "L9:x";
    const std::string stream = EncodeNameMessage(NAME_SEND, "") +
                               EncodeNameMessage(NAME_LINE, line) +
                               EncodeNameMessage(NAME_LINE, "") + EncodeNameMessage(NAME_END, "") +
                               EncodeNameMessage(NAME_DONE, "");
    // Fixes the wire form itself: kind letter, payload length in decimal, a colon, then the raw
    // bytes. The round trip alone would pass with any form that both sides agree on.
    EXPECT_EQ(EncodeNameMessage(NAME_LINE, "hello"), "L5:hello");
    // Whole, one byte at a time, and cut in two at each place.
    std::vector<std::vector<std::string>> splits = {{stream}, {}};
    for (char c : stream)
        splits[1].push_back(std::string(1, c));
    // Starting at 1 and stopping before size() leaves both halves non-empty, so each cut falls
    // inside the stream: within a length, before a colon, inside a payload or between two
    // messages.
    for (size_t cut = 1; cut < stream.size(); ++cut)
        splits.push_back({stream.substr(0, cut), stream.substr(cut)});
    for (const auto& chunks : splits) {
        SCOPED_TRACE(chunks.size());
        bool ok = false;
        const std::vector<NameMessage> messages = ReadAll(chunks, &ok);
        EXPECT_TRUE(ok);
        // An assertion rather than an expectation, because the lines below index up to
        // messages[4].
        ASSERT_EQ(messages.size(), 5u);
        EXPECT_EQ(messages[0].kind, NAME_SEND);
        EXPECT_EQ(messages[1].kind, NAME_LINE);
        EXPECT_EQ(messages[1].payload, line);
        EXPECT_EQ(messages[2].payload, "");
        EXPECT_EQ(messages[3].kind, NAME_END);
        EXPECT_EQ(messages[4].kind, NAME_DONE);
    }
}

TEST(NameMessages, BrokenStreamsStayBroken) {
    const struct {
        const char* what;
        std::string bytes;
        // Messages completed before the bad byte are still handed over. In "L1:aZ" the reader
        // delivers "a" and then fails on Z, so the count is 1 although Feed returns false.
        size_t messagesBefore;
    } rows[] = {
        {"unknown kind", "X1:a", 0},
        {"kind after a good message", "L1:aZ", 1},
        {"no length", "L:a", 0},
        {"length not digits", "L1x:a", 0},
        {"length too long to be one", "L12345678", 0},
        {"payload over the limit", "L1048577:", 0},
        {"a sign is no digit", "L-1:", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        NameMessageReader reader;
        std::vector<NameMessage> messages;
        // The bad lengths must fail at once, with no payload at hand: "L12345678" is refused
        // before a colon comes, and "L1048577:" as soon as its length is known.
        EXPECT_FALSE(reader.Feed(row.bytes, &messages));
        EXPECT_EQ(messages.size(), row.messagesBefore);
        EXPECT_TRUE(reader.Broken());
        // This is a whole, well-formed message, yet it is refused and adds nothing: after a
        // framing error the reader can't know where the next message starts.
        EXPECT_FALSE(reader.Feed("L1:a", &messages));
        EXPECT_EQ(messages.size(), row.messagesBefore);
    }
    // A payload of exactly the limit is whole.
    NameMessageReader reader;
    std::vector<NameMessage> messages;
    // The other side of the limit: the "over the limit" row is refused, while a payload of
    // NAME_MESSAGE_MAX_PAYLOAD bytes passes in a single Feed.
    EXPECT_TRUE(reader.Feed(
        EncodeNameMessage(NAME_LINE, std::string(NAME_MESSAGE_MAX_PAYLOAD, 'x')), &messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].payload.size(), NAME_MESSAGE_MAX_PAYLOAD);
}

TEST(ReadCloseCode, WholeNumbersFrom0To255) {
    const struct {
        const char* text;
        bool valid;
        int code;
    } rows[] = {
        {"0", true, 0},    {"7", true, 7},   {"255", true, 255}, {"007", true, 7},
        {"256", false, 0}, {"-1", false, 0}, {"1.5", false, 0},  {"", false, 0},
        {"+3", false, 0},  {" 3", false, 0}, {"1000", false, 0}, {"x", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // A value no valid text can give, so an accepted row whose code was never written fails
        // the comparison.
        int code = -1;
        EXPECT_EQ(ReadCloseCode(row.text, &code), row.valid);
        // For refused text only the false return is fixed; the code column is a filler there.
        if (row.valid)
            EXPECT_EQ(code, row.code);
    }
}

TEST(ReplacedPlace, RoundTripsAndRefusesOtherText) {
    // The negative left edges matter: a minus sign must survive the text form, although the close
    // code's reader refuses one.
    const ReplacedPlace place = {{-1200, 40, -900, 240}, true, {724, 330, 1024, 530}};
    ReplacedPlace read = {};
    ASSERT_TRUE(DecodePlace(EncodePlace(place), &read));
    EXPECT_EQ(read.outer.left, -1200);
    EXPECT_EQ(read.outer.bottom, 240);
    EXPECT_TRUE(read.stacked);
    EXPECT_EQ(read.stackPlace.top, 330);
    EXPECT_EQ(read.stackPlace.right, 1024);
    // The accepted form is nine numbers with single blanks between them: four for outer, the
    // stacked flag, four for stackPlace. Each text but the empty one is "1 2 3 4 0 5 6 7 8" with
    // one thing wrong, so a refusal points to one rule.
    const char* const refused[] = {"",
                                   "1 2 3 4 0 5 6 7",     // one short
                                   "1 2 3 4 0 5 6 7 8 9", // one over
                                   "1 2 3 4 2 5 6 7 8",   // stacked is 0 or 1
                                   "1 2 3 4 0 5 6 7 x",
                                   "1  2 3 4 0 5 6 7 8",
                                   "1 2 3 4 0 5 6 7 8 ",
                                   "1 2 3 4 0 5 6 7 9999999"}; // out of any screen
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(DecodePlace(text, &read));
    }
}

TEST(ReplacementRect, KeepsTheCornersEdgeOrTheTopLeft) {
    // 300 wide and 200 high. For 320 by 260 at bottom-right, right and bottom stay: left is 1024 -
    // 320 = 704 and top is 530 - 260 = 270.
    const SlideRect old = {724, 330, 1024, 530};
    const struct {
        const char* what;
        int width;
        int height;
        // When false, the corner must be ignored. The last row passes SLIDE_BOTTOM_RIGHT and still
        // keeps left and top, giving 724 + 320 = 1044 and 330 + 260 = 590.
        bool inCorner;
        SlideCorner corner;
        SlideRect rect;
    } rows[] = {
        {"same size: the same rectangle", 300, 200, true, SLIDE_BOTTOM_RIGHT, old},
        {"taller, bottom-right: grows up and left",
         320,
         260,
         true,
         SLIDE_BOTTOM_RIGHT,
         {704, 270, 1024, 530}},
        {"bottom-left keeps left and bottom",
         320,
         260,
         true,
         SLIDE_BOTTOM_LEFT,
         {724, 270, 1044, 530}},
        {"top-right keeps right and top", 320, 260, true, SLIDE_TOP_RIGHT, {704, 330, 1024, 590}},
        {"top-left keeps left and top", 320, 260, true, SLIDE_TOP_LEFT, {724, 330, 1044, 590}},
        {"not in a corner: the top-left",
         320,
         260,
         false,
         SLIDE_BOTTOM_RIGHT,
         {724, 330, 1044, 590}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const SlideRect rect =
            ReplacementRect(old, row.width, row.height, row.inCorner, row.corner);
        EXPECT_EQ(rect.left, row.rect.left);
        EXPECT_EQ(rect.top, row.rect.top);
        EXPECT_EQ(rect.right, row.rect.right);
        EXPECT_EQ(rect.bottom, row.rect.bottom);
    }
}

TEST(OwnInput, ANamedPopupWaitsForSendersUnlessItsInputCarriedLines) {
    const struct {
        const char* what;
        bool named;
        OwnInputKind kind;
        // Counts the lines the popup's own input brought. It decides only for a named popup: with
        // 0 lines the end of a pipe or file leaves the input open, with 1 or more it ends it.
        size_t lines;
        bool reads;
        bool endEnds;
    } rows[] = {
        // Without a name, as it always was.
        {"pipe", false, OWN_INPUT_PIPE, 3, true, true},
        {"empty pipe", false, OWN_INPUT_PIPE, 0, true, true},
        {"terminal", false, OWN_INPUT_DEVICE, 0, true, true},
        {"no input", false, OWN_INPUT_NONE, 0, true, true},
        // With one.
        {"named, pipe with lines", true, OWN_INPUT_PIPE, 3, true, true},
        {"named, file with lines", true, OWN_INPUT_FILE, 1, true, true},
        {"named, empty pipe", true, OWN_INPUT_PIPE, 0, true, false},
        {"named, empty file", true, OWN_INPUT_FILE, 0, true, false},
        {"named, terminal or /dev/null", true, OWN_INPUT_DEVICE, 0, false, false},
        {"named, no input", true, OWN_INPUT_NONE, 0, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ReadsOwnInput(row.named, row.kind), row.reads);
        // Input that isn't read has no end to judge, so endEnds is not checked in the rows where
        // reads is false.
        if (row.reads)
            EXPECT_EQ(OwnInputEndEndsInput(row.named, row.kind, row.lines), row.endEnds);
    }
}

} // namespace
