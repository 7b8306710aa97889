// The remote-backup wire: what the client and the backup service say to each other inside one
// TLS connection. Every message is a frame:
//
//   kind (1 byte) | payload length (4 bytes, big-endian) | payload
//
// One connection carries one exchange:
//
//   client  Hello(user name, room)           ->
//           <- Welcome                        (or Refused(reason), then the service closes)
//   client  Offer(size, information text)    ->
//           <- Accept                         (or Decline(reason))
//   client  Piece (at most 65535 bytes)      ->
//           <- More                           (after each piece while bytes are missing)
//           <- Received                       (after the last piece)
//           <- Offer(size, information text)  (the answer stream)
//   client  Accept                           ->
//           <- Piece
//   client  More / Received                  ->
//   the service closes the connection.
//
// The sender of a stream never sends a piece the receiver did not ask for, so neither side holds
// more than one piece in memory. The password travels inside the room, so only inside TLS.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace brendok::wire {

enum class FrameKind : std::uint8_t {
    Hello = 1,    // payload: version byte, user name and room (each a 16-bit length + UTF-8)
    Welcome = 2,  // the login is accepted; empty
    Refused = 3,  // the login is refused; payload: the reason (UTF-8)
    Offer = 4,    // a stream begins; payload: size (8 bytes, big-endian), information text
    Accept = 5,   // the receiver takes the offered stream and wants its first piece; empty
    Decline = 6,  // the receiver refuses the offered stream; payload: the reason
    Piece = 7,    // the next bytes of the stream; payload: 1..65535 bytes
    More = 8,     // the receiver wants the next piece; empty
    Received = 9, // the receiver has the whole stream; empty
};

inline constexpr std::uint8_t kWireVersion = 1;
inline constexpr std::uint16_t kServicePort = 1235;
inline constexpr int kMaxPiece = 65535;
// Every frame but a piece is small: a hello carries at most two short texts.
inline constexpr int kMaxControlPayload = 4096;
inline constexpr int kFrameHeaderSize = 5;

struct Frame {
    FrameKind kind = FrameKind::Welcome;
    QByteArray payload;
};

struct Hello {
    QString userName;
    QString room;
};

struct Offer {
    std::uint64_t size = 0;
    QString information;
};

QByteArray EncodeFrame(FrameKind kind, const QByteArray& payload = {});
QByteArray HelloFrame(const Hello& hello);
QByteArray OfferFrame(const Offer& offer);
QByteArray TextFrame(FrameKind kind, const QString& text); // Refused, Decline

std::optional<Hello> ParseHello(const QByteArray& payload);
std::optional<Offer> ParseOffer(const QByteArray& payload);
QString ParseText(const QByteArray& payload);

// Cuts frames out of the bytes as they come off the socket. A frame of an unknown kind, or
// longer than its kind allows, breaks the reader for good: the connection is then not to be
// trusted and must be closed.
class FrameReader {
public:
    void feed(const QByteArray& bytes);
    // The next whole frame, or nothing when more bytes are needed or the reader is broken.
    std::optional<Frame> next();
    bool broken() const { return m_broken; }
    // Bytes fed and not yet returned as frames.
    qsizetype pending() const { return m_buffer.size() - m_offset; }

private:
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    bool m_broken = false;
};

} // namespace brendok::wire
