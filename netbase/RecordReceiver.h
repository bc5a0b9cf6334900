// Answers of a scale taken from the connection one at a time. A record ends
// where its length field says, however the bytes arrive: a short read in the
// middle of a record does not end it, and bytes past the end of an answer
// wait for the next one instead of being merged into it. Every wait is
// bounded by the scale time-out, and a whole record by the record deadline,
// so that a scale trickling its bytes cannot hold the reader for long.
#pragma once

#include "ScaleTimeout.h"
#include "WinSocket.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvz {

class RecordReceiver {
public:
    // A record answer starts with its 4-byte key and its 2-byte whole length.
    static constexpr std::size_t kHeaderSize = 6;
    // The scales send a long record in pieces of this size and wait for an
    // acknowledgement byte after each full piece.
    static constexpr std::size_t kPieceSize = 1460;
    static constexpr std::uint8_t kAcknowledge = 0x06;

    enum class Outcome {
        Complete,
        ReceiveFailed,   // time-out, error or the scale closed the connection
        AckNotSent,
        BadLength,       // the length field is shorter than the header itself
        Overdue,         // the record was not whole within the record deadline
    };

    explicit RecordReceiver(CWinSocket& socket, std::size_t pieceSize = kPieceSize);

    // Waits until a byte of the next answer is there; false when none came.
    bool PeekFirst(std::uint8_t& first);
    // Up to max bytes: those already received, or else what one receive gives.
    Outcome TakeSome(std::vector<std::uint8_t>& out, std::size_t max);
    // The record at the front, whole: its header, then as many bytes as its
    // length field says, acknowledging every full piece before its end;
    // all of it within the record deadline (ScaleTimeout.h).
    Outcome TakeRecord(std::vector<std::uint8_t>& record);

private:
    enum class Received { More, Failed, Overdue };
    Received ReceiveMore(const RecordClock* clock = nullptr);
    bool FillTo(std::size_t wanted);

    CWinSocket& socket_;
    std::size_t pieceSize_;
    std::vector<std::uint8_t> pending_;
};

} // namespace kvz
