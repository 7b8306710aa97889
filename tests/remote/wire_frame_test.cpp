/*
 * Checks how frames are encoded, cut out of a byte stream and parsed. A FrameReader is fed bytes
 * in any portions and next() hands out a frame once it is whole; the payload then goes to
 * ParseHello or ParseOffer. A header is five bytes, the kind and a four-byte length with the high
 * byte first. Bad headers stop the reader itself, while bad payloads are refused by the parsers.
 */
#include "remote/wire_frame.h"

#include <gtest/gtest.h>

namespace brendok::wire {
namespace {

TEST(WireFrame, HelloAndOfferComeBackWhole) {
    const Hello hello{"088ana@primarie.ro", QString("PAROLA").leftJustified(40) + "ALBA / ALBA"};
    // The size is 4294967297, just past 32 bits; if it were cut to 32 bits it would come back as
    // 1.
    const Offer offer{0x1'0000'0001ULL, "\"trimit\""};
    FrameReader reader;
    // All three frames arrive in one portion, so the reader has to find each boundary from the
    // lengths.
    reader.feed(HelloFrame(hello) + OfferFrame(offer) + EncodeFrame(FrameKind::More));

    auto first = reader.next();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->kind, FrameKind::Hello);
    auto parsed = ParseHello(first->payload);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->userName, hello.userName);
    EXPECT_EQ(parsed->room, hello.room);

    auto second = reader.next();
    ASSERT_TRUE(second);
    auto parsedOffer = ParseOffer(second->payload);
    ASSERT_TRUE(parsedOffer);
    EXPECT_EQ(parsedOffer->size, offer.size);
    EXPECT_EQ(parsedOffer->information, offer.information);

    auto third = reader.next();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->kind, FrameKind::More);
    EXPECT_TRUE(third->payload.isEmpty());
    EXPECT_FALSE(reader.next());
}

TEST(WireFrame, FramesArrivingByteByByteAreCutAtTheirEnds) {
    const QByteArray piece(kMaxPiece, 'x');
    const QByteArray bytes =
        EncodeFrame(FrameKind::Piece, piece) + EncodeFrame(FrameKind::Received);
    FrameReader reader;
    std::vector<Frame> frames;
    for (char byte : bytes) {
        reader.feed(QByteArray(1, byte));
        // Asking after every byte shows that an unfinished frame is never handed out, neither with
        // part of its header nor with part of its payload.
        while (auto frame = reader.next())
            frames.push_back(*frame);
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].payload, piece);
    EXPECT_EQ(frames[1].kind, FrameKind::Received);
    // No byte may be left over once the second frame has been taken.
    EXPECT_EQ(reader.pending(), 0);
}

TEST(WireFrame, HostileHeadersBreakTheReaderForGood) {
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray longPiece("\x07\x00\x01\x00\x00", 5); // 65536 bytes announced
    // The length bytes 00 00 10 01 announce 4097 bytes, which a piece could have but this kind may
    // not.
    QByteArray longControl("\x05\x00\x00\x10\x01", 5);
    QByteArray unknown("\x0a\x00\x00\x00\x00", 5);
    QByteArray zero("\x00\x00\x00\x00\x00", 5);
    QByteArray huge("\x07\xff\xff\xff\xff", 5);
    for (const Case& c :
         {Case{"piece over 65535", longPiece}, Case{"long control", longControl},
          Case{"unknown kind", unknown}, Case{"kind 0", zero}, Case{"4 GiB", huge}}) {
        FrameReader reader;
        reader.feed(c.bytes);
        // Only the header is fed, so the reader must judge the announced length without waiting
        // for the payload.
        EXPECT_FALSE(reader.next()) << c.what;
        EXPECT_TRUE(reader.broken()) << c.what;
        // Even a valid frame is not read afterwards: with a header that cannot be believed, there
        // is no telling where the next frame starts.
        reader.feed(EncodeFrame(FrameKind::More));
        EXPECT_FALSE(reader.next()) << c.what;
    }
}

TEST(WireFrame, MalformedPayloadsAreRefused) {
    EXPECT_FALSE(ParseHello(QByteArray()));
    EXPECT_FALSE(ParseHello(QByteArray("\x02\x00\x00\x00\x00", 5))); // another version
    // The literal is split because a hex escape takes in every hex digit after it, and "ab" would
    // join the \x05. The text claims five bytes and only two follow.
    EXPECT_FALSE(ParseHello(QByteArray("\x01\x00\x05"
                                       "ab",
                                       5))); // text past the end
    EXPECT_FALSE(ParseHello(QByteArray("\x01\x00\x00\x00\x00"
                                       "x",
                                       6))); // trailing byte
    // Version 1 and two texts of length zero parse well; refusing an empty user or room is left to
    // the service.
    EXPECT_TRUE(ParseHello(QByteArray("\x01\x00\x00\x00\x00", 5)));
    // The size alone takes eight bytes, so seven are too few.
    EXPECT_FALSE(ParseOffer(QByteArray(7, '\0')));
    EXPECT_FALSE(ParseOffer(QByteArray(8, '\0') + QByteArray("\x00\x03"
                                                             "ab",
                                                             4)));
    // Eight bytes of size and two of text length, all zero: the shortest offer that parses.
    EXPECT_TRUE(ParseOffer(QByteArray(10, '\0')));
}

} // namespace
} // namespace brendok::wire
