/*
 * Received bytes collect in one buffer, and answers are cut from its front, so bytes that arrive
 * beyond the current answer stay for the next call. Peeking and taking loose bytes wait for the
 * plain scale time-out, while taking a record hands a running clock to the same receive step,
 * which shortens each wait to what is left of the deadline. A call that fails keeps what was
 * buffered; bytes leave the buffer only when an answer is complete.
 */
#include "RecordReceiver.h"

#include <algorithm>

namespace kvz {

namespace {

// Large enough for any record the 16-bit length field can describe.
constexpr int kReceiveCapacity = 65536;

} // namespace

// A piece size of 0 becomes kPieceSize because TakeRecord divides by it. The socket is held by
// reference and has to outlive the receiver.
RecordReceiver::RecordReceiver(CWinSocket& socket, std::size_t pieceSize)
    : socket_(socket), pieceSize_(pieceSize == 0 ? kPieceSize : pieceSize)
{
}

RecordReceiver::Received RecordReceiver::ReceiveMore(const RecordClock* clock)
{
    std::chrono::milliseconds wait = ScaleTimeout();
    if (clock) {
        const std::optional<std::chrono::milliseconds> left = clock->NextWait();
        if (!left)
            return Received::Overdue;
        wait = *left;
    }
    std::uint8_t buffer[kReceiveCapacity];
    const int got = socket_.Receive(buffer, kReceiveCapacity, wait);
    if (got <= 0) {
        // A wait cut short by the deadline is the deadline's failure.
        return clock && socket_.IsOpen() && !clock->NextWait() ? Received::Overdue : Received::Failed;
    }
    pending_.insert(pending_.end(), buffer, buffer + got);
    return Received::More;
}

bool RecordReceiver::FillTo(std::size_t wanted)
{
    while (pending_.size() < wanted) {
        if (ReceiveMore() != Received::More)
            return false;
    }
    return true;
}

bool RecordReceiver::PeekFirst(std::uint8_t& first)
{
    if (!FillTo(1))
        return false;
    first = pending_.front();
    return true;
}

RecordReceiver::Outcome RecordReceiver::TakeSome(std::vector<std::uint8_t>& out, std::size_t max)
{
    out.clear();
    if (max == 0)
        return Outcome::Complete;
    if (!FillTo(1))
        return Outcome::ReceiveFailed;
    const std::size_t count = std::min(max, pending_.size());
    out.assign(pending_.begin(), pending_.begin() + static_cast<long>(count));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(count));
    return Outcome::Complete;
}

RecordReceiver::Outcome RecordReceiver::TakeRecord(std::vector<std::uint8_t>& record)
{
    record.clear();
    // The clock starts on entry, so the waits for the header count against the same deadline as
    // the body; an earlier wait in PeekFirst does not.
    const RecordClock clock;
    while (pending_.size() < kHeaderSize) {
        if (const Received got = ReceiveMore(&clock); got != Received::More)
            return got == Received::Overdue ? Outcome::Overdue : Outcome::ReceiveFailed;
    }
    // High byte first: 0x05 0xB4 gives 5 * 256 + 180 = 1460. The header's own six bytes are
    // included in the count.
    const std::size_t length = (static_cast<std::size_t>(pending_[4]) << 8) | pending_[5];
    if (length < kHeaderSize)
        return Outcome::BadLength;
    std::size_t acknowledged = 0;
    while (pending_.size() < length) {
        const std::size_t have = pending_.size();
        // The scale sends nothing more until it has the acknowledgement of a
        // full piece.
        if (have % pieceSize_ == 0 && have != acknowledged) {
            // With pieces of 1460 and a length of 3000 this sends at 1460 and at 2920 bytes. A
            // record of exactly 1460 has already left the loop.
            if (socket_.Send(&kAcknowledge, 1) != 1)
                return Outcome::AckNotSent;
            acknowledged = have;
        }
        if (const Received got = ReceiveMore(&clock); got != Received::More)
            return got == Received::Overdue ? Outcome::Overdue : Outcome::ReceiveFailed;
    }
    record.assign(pending_.begin(), pending_.begin() + static_cast<long>(length));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(length));
    return Outcome::Complete;
}

} // namespace kvz
