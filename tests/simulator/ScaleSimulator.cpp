/*
 * Plays numbered scales on loopback addresses, answering a driver's binary write, delete and read
 * frames over TCP and misbehaving on request. A started scale has an acceptor thread that hands a
 * connection to its own worker thread; Connection::run() collects a frame, changes or reads the
 * scale's record maps, reports the command and answers. Record rules, the storage folder and the
 * observer are shared by the scales, while records, faults and the command log belong to one
 * scale. Where runLock and a data lock are both needed, runLock is taken first. Set record rules
 * before loading or preloading, because they decide the keys under which records are filed.
 */
#include "ScaleSimulator.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace scalesim {

namespace {

constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kAgain = 0xE0;
constexpr std::uint8_t kError = 0xE1;
constexpr std::uint8_t kMissing = 0xE2;
constexpr std::uint8_t kWrite = 0xF1;
constexpr std::uint8_t kDeleteFile = 0xF2;
constexpr std::uint8_t kDeleteRecord = 0xF3;
constexpr std::uint8_t kReadNext = 0xF7;
constexpr std::uint8_t kReadRecord = 0xF0;

constexpr std::size_t kPieceSize = 1460;
// Four leading record bytes and a two-byte big-endian length that counts the whole record, these
// six bytes included.
constexpr std::size_t kHeaderSize = 6;
// A frame whose length the scale cannot know ends when nothing more comes
// for this long; the driver sends each frame in one go and then waits.
constexpr int kFrameGapMs = 100;
// How long a scale waits for the acknowledgement of a full piece.
constexpr int kAckWaitMs = 30000;

// Idle means the time ran out with the connection still open; Closed covers the peer's end, a
// socket error and the simulator's stop event alike.
enum class Wait { Ready, Idle, Closed };

std::string fileName(std::uint8_t file)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", file);
    return text;
}

// Short records are padded with zeros at the end, so the result is four bytes long: 12 34 becomes
// 12 34 00 00.
Bytes first4(const Bytes& record)
{
    Bytes key(record.begin(), record.begin() + static_cast<long>(std::min<std::size_t>(4, record.size())));
    key.resize(4, 0);
    return key;
}

// Cuts the key out of a record by the file's rule. Gives nothing when the rule has no key or the
// record ends before the key does; callers then refuse the record rather than file it under a
// partial key.
std::optional<Bytes> keyOf(const Bytes& record, const RecordRule& rule)
{
    if (rule.keyLength == 0 || record.size() < rule.keyOffset + rule.keyLength)
        return std::nullopt;
    return Bytes(record.begin() + static_cast<long>(rule.keyOffset),
                 record.begin() + static_cast<long>(rule.keyOffset + rule.keyLength));
}

// The record answer: the record as stored when it carries its length,
// otherwise its first four bytes, a length and the rest.
Bytes recordAnswer(const Bytes& record, const RecordRule& rule)
{
    if (rule.hasLengthField && record.size() >= kHeaderSize)
        return record;
    Bytes answer = first4(record);
    const std::size_t rest = record.size() > 4 ? record.size() - 4 : 0;
    // The length covers the answer, not the stored record. A stored record of 10 bytes leaves a
    // rest of 6, so the length is 12: four bytes, the two length bytes and the six others.
    const std::size_t length = kHeaderSize + rest;
    answer.push_back(static_cast<std::uint8_t>(length >> 8));
    answer.push_back(static_cast<std::uint8_t>(length & 0xFF));
    if (rest)
        answer.insert(answer.end(), record.begin() + 4, record.end());
    return answer;
}

// A record no file holds, keyed one below the read request's cursor
// (FFFFFFFF for the first request), with its length field and some content.
Bytes fallingRecord(const Bytes& frame)
{
    // The cursor is big-endian in frame bytes 2 to 5, so the frame must hold at least six bytes;
    // run() checks that beforehand. A cursor of 00000005 gives key 00000004.
    std::uint32_t cursor = 0;
    for (std::size_t i = 2; i < 6; ++i)
        cursor = (cursor << 8) | frame[i];
    const std::uint32_t key = cursor == 0 ? 0xFFFFFFFFu : cursor - 1;
    constexpr std::size_t kSize = 16;
    Bytes record {static_cast<std::uint8_t>(key >> 24), static_cast<std::uint8_t>(key >> 16),
                  static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key), 0, kSize};
    // The fill byte follows from its position: bytes 6 to 15 become 46 to 4F, which makes a
    // shifted or lost byte easy to spot.
    while (record.size() < kSize)
        record.push_back(static_cast<std::uint8_t>(0x40 + record.size()));
    return record;
}

// Repeats send() until the whole block is handed over, since a blocking send may take part of it.
// MSG_NOSIGNAL turns a connection closed by the driver into a false result instead of a SIGPIPE
// that would end the test process.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

// Takes upper and lower case digits without separators. On an odd length or a foreign character it
// returns false and leaves out as it was; an empty text is valid and gives no bytes.
bool parseHex(const std::string& text, Bytes& out)
{
    if (text.size() % 2 != 0)
        return false;
    Bytes bytes;
    bytes.reserve(text.size() / 2);
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = value(text[i]);
        const int low = value(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    out = std::move(bytes);
    return true;
}

std::string toHex(const Bytes& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}

// Builds a test record with the key big-endian in front, then the size, then content that depends
// on position and key, so that records with different keys seldom look alike. Key 1 and size 8
// give 00000001 0008 2B32, as 6 * 7 + 1 is 2B and 7 * 7 + 1 is 32. A size below six still gives
// the six leading bytes.
std::string recordHex(std::uint32_t key, std::size_t size)
{
    Bytes record {static_cast<std::uint8_t>(key >> 24), static_cast<std::uint8_t>(key >> 16),
                  static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key),
                  static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
    for (std::size_t i = record.size(); i < size; ++i)
        record.push_back(static_cast<std::uint8_t>(i * 7 + key));
    return toHex(record);
}

std::string Command::describe() const
{
    std::string text = ScaleSimulator::address(scale) + ":" + std::to_string(ScaleSimulator::port(scale)) + " #"
        + std::to_string(connection) + " ";
    // Cuts the range to the bytes the frame really has, because truncated frames are logged as
    // well.
    auto hexOf = [this](std::size_t from, std::size_t count) {
        if (frame.size() <= from)
            return std::string();
        const auto end = frame.begin() + static_cast<long>(std::min(frame.size(), from + count));
        return toHex(Bytes(frame.begin() + static_cast<long>(from), end));
    };
    const std::uint8_t code = frame.empty() ? 0 : frame[0];
    const std::string file = frame.size() > 1 ? fileName(frame[1]) : "??";
    switch (code) {
    case kWrite:
        text += "write file " + file + " record " + hexOf(2, 4) + " (" + std::to_string(frame.size() - 2) + " bytes)";
        break;
    case kDeleteFile:
        text += "delete file " + file;
        break;
    case kDeleteRecord:
        text += "delete file " + file + " record " + hexOf(2, 4);
        break;
    case kReadNext:
        text += "read file " + file + " after " + hexOf(2, 4);
        break;
    case kReadRecord:
        text += "read file " + file + " record " + hexOf(2, 4);
        break;
    case kAck:
        text += "acknowledgement";
        break;
    default:
        text += "unknown frame " + hexOf(0, 16);
        break;
    }
    // A one-byte answer is a status code and is shown as it is; a longer one is a record, shown by
    // its first four bytes and its total size.
    if (answer.empty())
        text += " -> no answer";
    else if (answer.size() == 1)
        text += " -> " + toHex(answer);
    else
        text += " -> record " + toHex(first4(answer)) + " (" + std::to_string(answer.size()) + " bytes)";
    return text;
}

// State common to the scales of one simulator. It owns the Scale objects, so the reference they
// hold to it stays valid as long as they exist. keepCommands is atomic and stands outside the
// lock, as report() reads it for each command.
struct ScaleSimulator::Shared {
    mutable std::mutex lock;                       // the members below
    std::map<int, std::unique_ptr<Scale>> scales;
    std::map<std::uint8_t, RecordRule> rules;
    std::string folder;
    std::function<void(const Command&)> observer;
    std::atomic<bool> keepCommands {true};

    // Returns a copy, so callers work with one consistent rule without holding the lock. A file
    // without a rule of its own gets a default RecordRule. Call it before taking a scale's lock,
    // as the callers here do, so that the two locks are not nested.
    RecordRule rule(std::uint8_t file) const
    {
        std::lock_guard<std::mutex> guard(lock);
        const auto it = rules.find(file);
        return it == rules.end() ? RecordRule {} : it->second;
    }
};

// One scale with its records, faults, log, listener and workers. Take runLock before lock. Worker
// threads take lock and the shared lock but not runLock, which lets stop() join them while it
// holds runLock.
struct ScaleSimulator::Scale {
    using File = std::map<Bytes, Bytes>;           // key -> record

    Scale(int number, Shared& owner)
        : n(number), shared(owner)
    {
    }

    const int n;
    Shared& shared;

    // Data: guarded by lock.
    mutable std::mutex lock;
    std::map<std::uint8_t, File> files;
    Misbehaviour misbehaviour;
    // Counts frames other than acknowledgements since the last setMisbehaviour(), which sets it
    // back to zero; the fault window is measured on it.
    std::size_t framesSinceMisbehaviour = 0;
    std::vector<Command> commands;
    // Connections accepted since the scale object was made. It also numbers them, and stopping the
    // scale does not reset it.
    std::size_t connectionCount = 0;
    // Set by a change to files and cleared when save() takes its copy, so that save() can skip the
    // disk when nothing changed.
    bool dirty = false;

    // Running state: guarded by runLock.
    std::mutex runLock;
    // Also true for a scale that refuses connections and so has no listener; whether it listens is
    // told by acceptor.joinable().
    bool started = false;
    int listenFd = -1;
    int acceptWake = -1;    // eventfd that ends the acceptor
    int stopAll = -1;       // eventfd that ends every connection
    std::thread acceptor;
    struct Worker {
        std::thread thread;
        // Set by the thread as its last step and shared with it, so that the acceptor can tell
        // which workers it can join without a long wait.
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex workersLock;
    std::list<Worker> workers;

    bool listen(std::string* error);
    void stopListening();
    void acceptLoop();
    void serve(int fd, std::size_t connection);
    bool load(const std::string& folder, std::string* error);
    void save(const std::string& folder);
};

namespace {

// One accepted connection, from the scale's side.
class Connection {
public:
    Connection(ScaleSimulator::Scale& scale, int fd, int stopFd, std::size_t number)
        : scale_(scale), fd_(fd), stopFd_(stopFd), number_(number)
    {
    }

    void run();

private:
    Wait waitReadable(int timeoutMs);
    Wait fill(std::size_t wanted, int gapMs);
    bool pause(std::chrono::milliseconds delay);
    bool sendBytes(const Bytes& bytes) { return writeAll(fd_, bytes.data(), bytes.size()); }
    bool sendRecordAnswer(const Bytes& answer, const Misbehaviour& m, bool faulty);
    bool sendTrickling(const std::uint8_t* data, std::size_t size, std::chrono::milliseconds gap);
    Bytes handleWrite(const Bytes& frame);
    Bytes handleDelete(const Bytes& frame);
    std::optional<Bytes> nextRecord(const Bytes& frame, RecordRule& rule, bool repeat, bool cycle);
    std::optional<Bytes> keyedRecord(const Bytes& frame, RecordRule& rule);
    void report(Command command);

    ScaleSimulator::Scale& scale_;
    int fd_;
    int stopFd_;
    std::size_t number_;
    // Bytes received but not yet taken as a frame or an acknowledgement.
    Bytes pending_;
    // How many times in a row this connection has been told to ask again; it returns to zero when
    // a read gets past that stage.
    int againSent_ = 0;
    std::map<std::uint8_t, Bytes> lastServed_;   // file -> key of the record last answered
    bool closed_ = false;
};

// Waits for the driver or for the stop event, which wins when both are ready. A hang-up or socket
// error comes back as Ready, and the recv() that follows then finds the end. An interrupted poll
// starts again with the full timeout.
Wait Connection::waitReadable(int timeoutMs)
{
    pollfd p[2] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(p, 2, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (p[1].revents & POLLIN))
            return Wait::Closed;
        if (ready == 0)
            return Wait::Idle;
        return Wait::Ready;
    }
}

// Reads until `wanted` bytes are pending. gapMs < 0 waits for ever (until
// the connection or the simulator ends); otherwise Idle when no byte comes
// within gapMs.
Wait Connection::fill(std::size_t wanted, int gapMs)
{
    std::uint8_t buffer[65536];
    while (pending_.size() < wanted) {
        const Wait w = waitReadable(gapMs);
        if (w != Wait::Ready)
            return w;
        // One read may bring more than was wanted, and the surplus stays in pending_. MSG_DONTWAIT
        // keeps a false readiness report from blocking the thread where the stop event could not
        // reach it.
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n <= 0)
            return Wait::Closed;
        pending_.insert(pending_.end(), buffer, buffer + n);
    }
    return Wait::Ready;
}

// Sleeps for the delay but wakes for the stop event, so that a long answer delay does not hold up
// stop(). True means the full time has passed; on false the callers end the connection.
bool Connection::pause(std::chrono::milliseconds delay)
{
    if (delay.count() <= 0)
        return true;
    pollfd p {stopFd_, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(delay.count())) == 0;
}

// Files the bytes after the code and file number under the key cut from them, replacing a record
// with the same key. A record too short for its key, or a file whose rule has no key, is answered
// with an error and nothing is stored.
Bytes Connection::handleWrite(const Bytes& frame)
{
    const std::uint8_t file = frame[1];
    const RecordRule rule = scale_.shared.rule(file);
    Bytes record(frame.begin() + 2, frame.end());
    const std::optional<Bytes> key = keyOf(record, rule);
    if (!key)
        return {kError};
    std::lock_guard<std::mutex> guard(scale_.lock);
    scale_.files[file][*key] = std::move(record);
    scale_.dirty = true;
    return {kAck};
}

// Deleting a whole file succeeds even when the scale does not have it, while deleting a single
// record reports a missing file or key. A file whose last record is deleted this way stays in the
// map, empty.
Bytes Connection::handleDelete(const Bytes& frame)
{
    const std::uint8_t file = frame[1];
    std::lock_guard<std::mutex> guard(scale_.lock);
    if (frame[0] == kDeleteFile) {
        scale_.files.erase(file);
        scale_.dirty = true;
        return {kAck};
    }
    auto it = scale_.files.find(file);
    // Everything after the file number is the key and must equal a stored key in full length, so a
    // shorter or longer one finds nothing.
    const Bytes key(frame.begin() + 2, frame.end());
    if (it == scale_.files.end() || it->second.erase(key) == 0)
        return {kMissing};
    scale_.dirty = true;
    return {kAck};
}

// The record after the request's cursor, as the file read walks the file.
std::optional<Bytes> Connection::nextRecord(const Bytes& frame, RecordRule& rule, bool repeat, bool cycle)
{
    const std::uint8_t file = frame[1];
    rule = scale_.shared.rule(file);
    const Bytes cursor(frame.begin() + 2, frame.begin() + 6);
    std::lock_guard<std::mutex> guard(scale_.lock);
    const auto fileIt = scale_.files.find(file);
    if (fileIt == scale_.files.end() || fileIt->second.empty()) {
        lastServed_.erase(file);
        return std::nullopt;
    }
    const ScaleSimulator::Scale::File& records = fileIt->second;
    ScaleSimulator::Scale::File::const_iterator it = records.end();
    const auto last = lastServed_.find(file);
    // The request carries four bytes, which need not be the key or be unique. The key remembered
    // from the last answer tells which record the driver really has. If that record has been
    // deleted since, find() gives the end and the cursor alone decides.
    const auto lastRecord = last == lastServed_.end() ? records.end() : records.find(last->second);
    if (repeat) {
        it = records.begin();
    } else if (lastRecord != records.end() && first4(lastRecord->second) == cursor) {
        // Going on from the remembered record gets past neighbours with the same first four bytes.
        // With records A and B that begin alike, a search by cursor would find A again after B was
        // served, and the walk would not end.
        it = std::next(lastRecord);
    } else if (cursor == Bytes(4, 0)) {
        // A zero cursor starts the walk, unless the record last served itself begins with four
        // zero bytes; the branch before this one then moves past it.
        it = records.begin();
    } else if (rule.keyOffset == 0 && rule.keyLength == 4) {
        // When the key is the first four bytes, the map order is the cursor's order and the cursor
        // need not exist: with keys 1 and 5 stored, cursor 3 leads to 5. This keeps a walk going
        // when the record it stood on is deleted.
        it = records.upper_bound(cursor);
    } else {
        // With other keys the cursor says nothing about order, so the record that begins with it
        // is looked up and the one after it in key order is served. A cursor that matches no
        // record ends the walk.
        it = std::find_if(records.begin(), records.end(),
                          [&](const auto& entry) { return first4(entry.second) == cursor; });
        if (it != records.end())
            ++it;
    }
    if (it == records.end() && cycle)
        it = records.begin();
    // Forgetting the position at the end lets the next walk on this connection be placed by its
    // cursor alone.
    if (it == records.end()) {
        lastServed_.erase(file);
        return std::nullopt;
    }
    lastServed_[file] = it->first;
    return it->second;
}

// Looks up the four requested bytes as a complete key, so files with keys of another length give
// no match. It leaves the position of a file walk in lastServed_ alone.
std::optional<Bytes> Connection::keyedRecord(const Bytes& frame, RecordRule& rule)
{
    const std::uint8_t file = frame[1];
    rule = scale_.shared.rule(file);
    const Bytes key(frame.begin() + 2, frame.begin() + 6);
    std::lock_guard<std::mutex> guard(scale_.lock);
    const auto fileIt = scale_.files.find(file);
    if (fileIt == scale_.files.end())
        return std::nullopt;
    const auto it = fileIt->second.find(key);
    if (it == fileIt->second.end())
        return std::nullopt;
    return it->second;
}

// Bytes one at a time, with the gap before every byte after the first;
// without a gap all at once.
bool Connection::sendTrickling(const std::uint8_t* data, std::size_t size, std::chrono::milliseconds gap)
{
    // The gaps go through pause(), so a slow answer still ends early when the scale is stopped.
    if (gap.count() <= 0)
        return writeAll(fd_, data, size);
    for (std::size_t i = 0; i < size; ++i) {
        if (i > 0 && !pause(gap))
            return false;
        if (!writeAll(fd_, data + i, 1))
            return false;
    }
    return true;
}

// Sends a record answer in pieces of 1460 bytes, each full piece followed by
// a wait for the acknowledgement byte. A faulty scale may send the first
// piece in two parts with a pause between them, or trickle every byte.
bool Connection::sendRecordAnswer(const Bytes& answer, const Misbehaviour& m, bool faulty)
{
    const std::size_t split = faulty ? m.splitAnswer : 0;
    const std::chrono::milliseconds gap = faulty ? m.byteGap : std::chrono::milliseconds(0);
    std::size_t offset = 0;
    while (offset < answer.size()) {
        const std::size_t piece = std::min(kPieceSize, answer.size() - offset);
        // The delay before the first piece was already made by run(), so it is added here for
        // later pieces alone.
        if (offset > 0 && !pause(m.answerDelay))
            return false;
        // The split applies to the first piece and is ignored when it would leave no second part.
        // A 2000-byte answer with a split of 3 goes out as 3 and 1457 bytes, then, after the
        // acknowledgement, 540.
        const std::size_t head = offset == 0 && split > 0 && split < piece ? split : piece;
        if (!sendTrickling(answer.data() + offset, head, gap))
            return false;
        if (head < piece) {
            // At least 50 ms between the parts, even without an answer delay, so that the driver
            // is likely to receive them in separate reads.
            if (!pause(std::max(m.answerDelay, std::chrono::milliseconds(50)))
                || !sendTrickling(answer.data() + offset + head, piece - head, gap))
                return false;
        }
        offset += piece;
        // No acknowledgement is awaited after the last piece, even a full one. If the driver sends
        // one for an answer of exactly 1460 bytes, run() reads it as a frame of its own, logs it
        // and sends nothing.
        if (offset >= answer.size())
            break;
        if (fill(1, kAckWaitMs) != Wait::Ready)
            return false;
        // Takes a single byte and leaves anything behind it pending. The byte is reported before
        // it is checked, so a wrong acknowledgement shows up in the log before the connection
        // ends.
        const std::uint8_t ack = pending_.front();
        pending_.erase(pending_.begin());
        report(Command {scale_.n, number_, Bytes {ack}, {}});
        if (ack != kAck)
            return false;
    }
    return true;
}

// Passes a command to the observer and then to the scale's log. The observer is copied under the
// lock and called without one, on the connection's thread, so it may itself call commands() or
// records(). The command it is given is not yet in the log at that moment.
void Connection::report(Command command)
{
    std::function<void(const Command&)> observer;
    {
        std::lock_guard<std::mutex> guard(scale_.shared.lock);
        observer = scale_.shared.observer;
    }
    if (observer)
        observer(command);
    if (scale_.shared.keepCommands.load()) {
        std::lock_guard<std::mutex> guard(scale_.lock);
        scale_.commands.push_back(std::move(command));
    }
}

// Serves frames one after another until the driver closes, the scale stops, a send fails or a
// fault calls for a cut. Returning is what closes the connection, since serve() closes the socket
// afterwards.
void Connection::run()
{
    for (;;) {
        if (fill(1, -1) != Wait::Ready)
            return;
        const std::uint8_t code = pending_[0];
        // The shortest length that lets the frame be understood. Acknowledgements and unknown
        // codes keep 1, so they are not held up waiting for more bytes.
        std::size_t expected = 1;
        switch (code) {
        case kWrite:
            expected = 2 + kHeaderSize;
            break;
        case kDeleteFile:
            expected = 2;
            break;
        case kDeleteRecord:
        case kReadNext:
        case kReadRecord:
            expected = 6;
            break;
        default:
            break;
        }
        // Idle is not an error here: the frame goes on with the bytes that came, and the
        // completeness check below decides what to answer. Ready guarantees the eight bytes of a
        // write that are read next.
        Wait w = fill(expected, kFrameGapMs);
        if (w == Wait::Ready && code == kWrite && pending_.size() >= 2) {
            const RecordRule rule = scale_.shared.rule(pending_[1]);
            // The length stands behind code, file number and the record's first four bytes, and
            // counts from the record's start. A length of 0010 therefore means a frame of 2 + 16 =
            // 18 bytes. A length below six cannot be right, so such a frame is read until the gap,
            // as are files without a length field.
            const std::size_t length = (static_cast<std::size_t>(pending_[6]) << 8) | pending_[7];
            if (rule.hasLengthField && length >= kHeaderSize)
                w = fill(2 + length, kFrameGapMs);
            else
                w = fill(SIZE_MAX, kFrameGapMs);
        }
        if (w == Wait::Closed)
            return;
        // The driver sends nothing before the answer to its frame, so all
        // that has come is this frame.
        Bytes frame;
        frame.swap(pending_);

        // Copied under the lock, so one frame is handled with one set of faults even if
        // setMisbehaviour() is called meanwhile.
        Misbehaviour m;
        bool faulty;
        {
            std::lock_guard<std::mutex> guard(scale_.lock);
            m = scale_.misbehaviour;
            // Acknowledgements neither count nor get faults. With faultAfterFrames 2 and
            // faultFrames 3, the frames seen as 2, 3 and 4 are faulty, which are the third to the
            // fifth; faultFrames 0 leaves the fault on from the third frame onwards.
            const std::size_t seen = code == kAck ? 0 : scale_.framesSinceMisbehaviour++;
            faulty = code != kAck && seen >= m.faultAfterFrames
                     && (m.faultFrames == 0 || seen - m.faultAfterFrames < m.faultFrames);
        }
        Command command {scale_.n, number_, frame, {}};
        // A withheld answer leaves the connection open, so the driver has to run into its own
        // timeout.
        if (code == kAck || (faulty && m.answerNothing)) {
            report(std::move(command));
            continue;
        }
        if (!pause(m.answerDelay))
            return;

        // A delete frame may carry a short record number; it then matches nothing.
        const bool complete = ((code == kWrite || code == kDeleteRecord) && frame.size() >= 2) || frame.size() >= expected;
        if (!complete) {
            command.answer = {kError};
        } else if (code == kWrite || code == kDeleteFile || code == kDeleteRecord) {
            // A forced answer replaces the work as well as the reply: the scale's records stay
            // unchanged even if the forced byte is the acknowledgement.
            if (faulty && m.answer)
                command.answer = {*m.answer};
            else
                command.answer = code == kWrite ? handleWrite(frame) : handleDelete(frame);
        } else if (code == kReadNext || code == kReadRecord) {
            // With answerAgain 2 a read is put off twice and answered on the third request; the
            // counter then starts again, so the next read is put off twice too.
            if (faulty && againSent_ < m.answerAgain) {
                ++againSent_;
                command.answer = {kAgain};
            } else {
                againSent_ = 0;
                RecordRule rule;
                std::optional<Bytes> record;
                if (faulty && code == kReadNext && m.fallingKeys)
                    record = fallingRecord(frame);
                else
                    record = code == kReadNext ? nextRecord(frame, rule, faulty && m.repeatRecord, faulty && m.cycleRecords)
                                               : keyedRecord(frame, rule);
                if (!record) {
                    command.answer = {kMissing};
                } else {
                    Bytes answer = recordAnswer(*record, rule);
                    // recordAnswer() gives at least six bytes, so both length bytes exist. Just
                    // the stated length changes, not the number of bytes sent.
                    if (faulty && m.lengthField) {
                        answer[4] = static_cast<std::uint8_t>(*m.lengthField >> 8);
                        answer[5] = static_cast<std::uint8_t>(*m.lengthField & 0xFF);
                    }
                    const bool cut = faulty && m.closeMidRecord;
                    // Half the answer, but at least one byte and at most one piece: 100 bytes
                    // become 50, and 4000 become 1460. Staying within one piece means no
                    // acknowledgement is awaited before the connection is closed.
                    if (cut)
                        answer.resize(std::max<std::size_t>(1, std::min(answer.size() / 2, kPieceSize)));
                    command.answer = answer;
                    report(std::move(command));
                    // A record read by key goes out in one run without acknowledgements; the
                    // piecewise exchange belongs to the file walk.
                    const bool sent = code == kReadRecord
                        ? sendTrickling(answer.data(), answer.size(), faulty ? m.byteGap : std::chrono::milliseconds(0))
                        : sendRecordAnswer(answer, m, faulty);
                    if (!sent || cut)
                        return;
                    continue;
                }
            }
        } else {
            // Unknown frames get no answer, as a scale would ignore them.
            report(std::move(command));
            continue;
        }
        // Reported before the answer goes out, so that whoever waits for the
        // driver to end finds every frame it sent.
        const Bytes answer = command.answer;
        report(std::move(command));
        if (!sendBytes(answer))
            return;
    }
}

} // namespace

// Opens the scale's own address and port and starts the acceptor. Callers hold runLock. On failure
// the socket is closed and the scale is left without a listener; the message is built before
// close(), which could change errno.
bool ScaleSimulator::Scale::listen(std::string* error)
{
    // Non-blocking: the acceptor takes connections under the scale's lock,
    // and a connection reset in the queue must not leave it blocked there.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        if (error)
            *error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    // Lets a scale be started again on its port while closed connections of the last run still
    // linger in the system.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in where {};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<std::uint16_t>(port(n)));
    ::inet_pton(AF_INET, address(n).c_str(), &where.sin_addr);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) < 0 || ::listen(fd, 128) < 0) {
        if (error)
            *error = address(n) + ":" + std::to_string(port(n)) + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Both descriptors are set before the thread starts, because acceptLoop() reads them without a
    // lock.
    listenFd = fd;
    acceptWake = ::eventfd(0, EFD_CLOEXEC);
    acceptor = std::thread([this] { acceptLoop(); });
    return true;
}

// Ends the listener but leaves accepted connections running. Callers hold runLock. The descriptors
// are closed after the join, as the acceptor could otherwise poll a number already reused for
// something else. It does nothing when the scale is not listening.
void ScaleSimulator::Scale::stopListening()
{
    if (!acceptor.joinable())
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(acceptWake, &one, sizeof one);
    acceptor.join();
    ::close(listenFd);
    ::close(acceptWake);
    listenFd = -1;
    acceptWake = -1;
}

void ScaleSimulator::Scale::acceptLoop()
{
    for (;;) {
        pollfd p[2] = {{listenFd, POLLIN, 0}, {acceptWake, POLLIN, 0}};
        const int ready = ::poll(p, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (p[1].revents & POLLIN))
            return;
        // Taken and counted in one step under the lock, so that
        // connections() sees each connection either queued or counted.
        int fd;
        std::size_t number;
        {
            std::lock_guard<std::mutex> guard(lock);
            fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            // The queued connection may have gone between poll() and here; the loop then returns
            // to waiting without counting it.
            if (fd < 0)
                continue;
            number = ++connectionCount;
        }
        // Without this the system could hold back small sends and merge them, which would hide the
        // byte gaps and split answers from the driver.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::lock_guard<std::mutex> guard(workersLock);
        // Clears away finished workers whenever a connection arrives, so that a long run does not
        // pile up ended threads. Unfinished ones are left for a later round or for stop().
        for (auto it = workers.begin(); it != workers.end();) {
            if (it->done->load()) {
                it->thread.join();
                it = workers.erase(it);
            } else {
                ++it;
            }
        }
        auto done = std::make_shared<std::atomic<bool>>(false);
        workers.push_back(Worker {std::thread([this, fd, number, done] {
                                      serve(fd, number);
                                      done->store(true);
                                  }),
                                  done});
    }
}

// Body of a worker thread. It owns the socket and closes it, then stores changed records, so the
// driver may see the close before the files are written; after stop() has joined the workers,
// these saves are done.
void ScaleSimulator::Scale::serve(int fd, std::size_t connection)
{
    Connection(*this, fd, stopAll, connection).run();
    ::close(fd);
    std::string folder;
    {
        std::lock_guard<std::mutex> guard(shared.lock);
        folder = shared.folder;
    }
    if (!folder.empty())
        save(folder);
}

// Reads the scale's folder, one file per record file and one hex record per line. A missing folder
// is no error and leaves the records in memory as they are; an existing one replaces them, earlier
// preloads included. The replacement happens after the last line was accepted, so a bad line
// changes nothing.
bool ScaleSimulator::Scale::load(const std::string& folder, std::string* error)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(folder) / address(n);
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return true;
    std::map<std::uint8_t, File> loaded;
    for (const auto& item : fs::directory_iterator(dir, ec)) {
        const std::string name = item.path().filename().string();
        Bytes fileByte;
        // Accepts names such as 0A.hex, two hex digits and the ending; other entries, including
        // the temporary files of save(), are passed over.
        if (name.size() != 6 || name.substr(2) != ".hex" || !parseHex(name.substr(0, 2), fileByte))
            continue;
        const RecordRule rule = shared.rule(fileByte[0]);
        std::ifstream in(item.path());
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                continue;
            Bytes record;
            std::optional<Bytes> key;
            if (!parseHex(line, record) || !(key = keyOf(record, rule))) {
                if (error)
                    *error = item.path().string() + ": not a record: " + line;
                return false;
            }
            // If two lines have the same key, the later one stays.
            loaded[fileByte[0]][*key] = std::move(record);
        }
    }
    std::lock_guard<std::mutex> guard(lock);
    files = std::move(loaded);
    dirty = false;
    return true;
}

// Writes the changed records to disk. The copy is taken under the lock and written without it, so
// slow storage does not hold up other connections.
void ScaleSimulator::Scale::save(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::map<std::uint8_t, File> snapshot;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!dirty)
            return;
        snapshot = files;
        // Cleared in the same locked step as the copy, so a change made while the files are being
        // written marks the scale again for the next save.
        dirty = false;
    }
    const fs::path dir = fs::path(folder) / address(n);
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (const auto& item : fs::directory_iterator(dir, ec)) {
        const std::string name = item.path().filename().string();
        Bytes fileByte;
        // Removes the files of record files the scale has dropped, which would otherwise come back
        // at the next load.
        if (name.size() == 6 && name.substr(2) == ".hex" && parseHex(name.substr(0, 2), fileByte)
            && !snapshot.count(fileByte[0]))
            fs::remove(item.path(), ec);
    }
    for (const auto& [file, records] : snapshot) {
        const fs::path target = dir / (fileName(file) + ".hex");
        const fs::path temporary = dir / (fileName(file) + ".hex.tmp");
        {
            std::ofstream out(temporary, std::ios::trunc);
            for (const auto& entry : records)
                out << toHex(entry.second) << '\n';
        }
        // The block above has closed the stream, so the finished file takes the old one's name in
        // one step and a reader does not meet a half-written one.
        fs::rename(temporary, target, ec);
    }
}

ScaleSimulator::ScaleSimulator()
    : shared_(std::make_unique<Shared>())
{
}

// The threads use the shared state and must have ended before it is freed; destroying a thread
// that is still joinable would also terminate the program.
ScaleSimulator::~ScaleSimulator()
{
    stopAll();
}

std::string ScaleSimulator::address(int n)
{
    return "127.0.0." + std::to_string(n);
}

int ScaleSimulator::port(int n)
{
    return 2000 + n;
}

// Creates the scale on first use, so that records and faults can be set before start(). Scales are
// not removed from the map while the simulator lives, so the reference stays valid after the lock
// is released.
ScaleSimulator::Scale& ScaleSimulator::scale(int n) const
{
    std::lock_guard<std::mutex> guard(shared_->lock);
    std::unique_ptr<Scale>& slot = shared_->scales[n];
    if (!slot)
        slot = std::make_unique<Scale>(n, *shared_);
    return *slot;
}

// Loads stored records first and listens last, so the first connection already finds them.
// Starting a running scale succeeds without doing anything.
bool ScaleSimulator::start(int n, std::string* error)
{
    if (n < 1 || n > 254) {
        if (error)
            *error = "scale number " + std::to_string(n) + " is outside 1-254";
        return false;
    }
    Scale& s = scale(n);
    std::lock_guard<std::mutex> run(s.runLock);
    if (s.started)
        return true;
    std::string folder;
    {
        std::lock_guard<std::mutex> guard(shared_->lock);
        folder = shared_->folder;
    }
    if (!folder.empty() && !s.load(folder, error))
        return false;
    bool refuse;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        refuse = s.misbehaviour.refuseConnection;
    }
    // Made before listening, as a connection may be accepted at once and needs it. A refusing
    // scale gets it too and can begin to listen later through setMisbehaviour().
    s.stopAll = ::eventfd(0, EFD_CLOEXEC);
    if (!refuse && !s.listen(error)) {
        ::close(s.stopAll);
        s.stopAll = -1;
        return false;
    }
    s.started = true;
    return true;
}

// Stops at the first failure; scales started before it keep running.
bool ScaleSimulator::start(const std::vector<int>& scales, std::string* error)
{
    for (int n : scales) {
        if (!start(n, error))
            return false;
    }
    return true;
}

void ScaleSimulator::stop(int n)
{
    Scale& s = scale(n);
    std::lock_guard<std::mutex> run(s.runLock);
    if (!s.started)
        return;
    // The acceptor goes first, so that no worker is added while the others are being joined.
    s.stopListening();
    // Nobody reads this event, so one write keeps it readable for all connections of the scale,
    // whichever of them polls it first.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(s.stopAll, &one, sizeof one);
    {
        std::lock_guard<std::mutex> guard(s.workersLock);
        for (auto& worker : s.workers)
            worker.thread.join();
        s.workers.clear();
    }
    ::close(s.stopAll);
    s.stopAll = -1;
    s.started = false;
    std::string folder;
    {
        std::lock_guard<std::mutex> guard(shared_->lock);
        folder = shared_->folder;
    }
    // Workers save when they end, but changes made through preload() or clear() may still be
    // waiting; without a change this returns at once.
    if (!folder.empty())
        s.save(folder);
}

void ScaleSimulator::stopAll()
{
    // The numbers are copied out because stop() takes the shared lock itself, and the mutex cannot
    // be locked twice by one thread.
    std::vector<int> numbers;
    {
        std::lock_guard<std::mutex> guard(shared_->lock);
        for (const auto& entry : shared_->scales)
            numbers.push_back(entry.first);
    }
    for (int n : numbers)
        stop(n);
}

bool ScaleSimulator::running(int n) const
{
    Scale& s = scale(n);
    std::lock_guard<std::mutex> run(s.runLock);
    return s.started;
}

// Takes effect at the next start, connection end or stop; records already in memory are not
// reloaded. An empty folder turns storage off.
void ScaleSimulator::setStorageFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(shared_->lock);
    shared_->folder = folder;
}

// Applies from the next lookup. Records already held keep the keys they were filed under.
void ScaleSimulator::setRecordRule(std::uint8_t file, const RecordRule& rule)
{
    std::lock_guard<std::mutex> guard(shared_->lock);
    shared_->rules[file] = rule;
}

RecordRule ScaleSimulator::recordRule(std::uint8_t file) const
{
    return shared_->rule(file);
}

// Returns copies in key order, not in the order they were written; an unknown file gives an empty
// list.
std::vector<Bytes> ScaleSimulator::records(int n, std::uint8_t file) const
{
    Scale& s = scale(n);
    std::lock_guard<std::mutex> guard(s.lock);
    std::vector<Bytes> out;
    const auto it = s.files.find(file);
    if (it != s.files.end()) {
        for (const auto& entry : it->second)
            out.push_back(entry.second);
    }
    return out;
}

std::vector<std::string> ScaleSimulator::recordsHex(int n, std::uint8_t file) const
{
    std::vector<std::string> out;
    for (const Bytes& record : records(n, file))
        out.push_back(toHex(record));
    return out;
}

// Replaces the whole file or, if one record has no valid key, changes nothing. An empty list
// removes the file, and of two records with the same key the later one stays.
bool ScaleSimulator::preload(int n, std::uint8_t file, const std::vector<Bytes>& records)
{
    const RecordRule rule = shared_->rule(file);
    Scale::File loaded;
    for (const Bytes& record : records) {
        const std::optional<Bytes> key = keyOf(record, rule);
        if (!key)
            return false;
        loaded[*key] = record;
    }
    Scale& s = scale(n);
    std::lock_guard<std::mutex> guard(s.lock);
    if (loaded.empty())
        s.files.erase(file);
    else
        s.files[file] = std::move(loaded);
    s.dirty = true;
    return true;
}

bool ScaleSimulator::preloadHex(int n, std::uint8_t file, const std::vector<std::string>& hexRecords)
{
    std::vector<Bytes> records;
    for (const std::string& text : hexRecords) {
        Bytes record;
        if (!parseHex(text, record))
            return false;
        records.push_back(std::move(record));
    }
    return preload(n, file, records);
}

void ScaleSimulator::clear(int n)
{
    Scale& s = scale(n);
    std::lock_guard<std::mutex> guard(s.lock);
    // Marked as changed, so that the next save also removes the stored files.
    s.files.clear();
    s.dirty = true;
}

// Can be called while the scale runs. The frame count starts again, so the fault window is
// measured from this call. runLock is held throughout, so the listener cannot be started or
// stopped by another call in between.
void ScaleSimulator::setMisbehaviour(int n, const Misbehaviour& misbehaviour)
{
    Scale& s = scale(n);
    std::lock_guard<std::mutex> run(s.runLock);
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.misbehaviour = misbehaviour;
        s.framesSinceMisbehaviour = 0;
    }
    // start() reads refuseConnection itself, so a stopped scale needs nothing more here.
    if (!s.started)
        return;
    const bool listening = s.acceptor.joinable();
    // Refusing closes the listener alone; connections already open go on being served.
    if (misbehaviour.refuseConnection && listening)
        s.stopListening();
    else if (!misbehaviour.refuseConnection && !listening)
        s.listen(nullptr);
}

std::vector<Command> ScaleSimulator::commands(int n) const
{
    Scale& s = scale(n);
    std::lock_guard<std::mutex> guard(s.lock);
    return s.commands;
}

void ScaleSimulator::clearCommands(int n)
{
    Scale& s = scale(n);
    std::lock_guard<std::mutex> guard(s.lock);
    s.commands.clear();
}

void ScaleSimulator::setKeepCommands(bool keep)
{
    shared_->keepCommands.store(keep);
}

// Counts accepted connections, including closed ones, and waits up to ten seconds for queued ones.
std::size_t ScaleSimulator::connections(int n) const
{
    Scale& s = scale(n);
    // A connection the driver made and already closed may still wait in the
    // listen queue for the acceptor, which a busy machine runs late: wait
    // until the queue is empty, so that every connection made so far counts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        {
            std::lock_guard<std::mutex> run(s.runLock);
            // runLock keeps the listener from being closed during the check, and lock keeps the
            // acceptor from standing between taking a connection and counting it.
            std::lock_guard<std::mutex> guard(s.lock);
            pollfd p {s.listenFd, POLLIN, 0};
            if (s.listenFd < 0 || ::poll(&p, 1, 0) <= 0 || std::chrono::steady_clock::now() >= deadline)
                return s.connectionCount;
        }
        // Sleeps with both locks released, since the acceptor needs the scale's lock to empty the
        // queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Applies from the next report; a call already under way on a connection's thread still finishes
// with the previous observer.
void ScaleSimulator::setObserver(std::function<void(const Command&)> observer)
{
    std::lock_guard<std::mutex> guard(shared_->lock);
    shared_->observer = std::move(observer);
}

} // namespace scalesim
