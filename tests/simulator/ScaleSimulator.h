// A stand-in for networked scales, seen from the scale's side of the driver's
// TCP frames. Scale N listens on 127.0.0.N, port 2000 + N; any number of
// scales run at once, each connection on its own thread.
//
// What a scale does with the frames it receives:
//   F1 <file> <record bytes>   keeps the record under its key, answers 06
//   F3 <file> <4 key bytes>    deletes that record: 06, or E2 when missing
//   F2 <file>                  deletes every record of the file: 06
//   F7 <file> <4 cursor bytes> answers the next record after the cursor
//                              (00000000 starts the file), or E2 at the end;
//                              records longer than 1460 bytes go out in pieces
//                              of 1460 and each full piece waits for a 06
//   F0 <file> <4 key bytes>    answers that record in one piece, or E2
// A record answer is the record's key (4 bytes), its whole length including
// these 6 header bytes (2 bytes, high first) and the rest of the record.
//
// Typical use in a test:
//
//   scalesim::ScaleSimulator sim;
//   ASSERT_TRUE(sim.start({121, 122}));
//   ... run KVZ against 127.0.0.121 port 2121 ...
//   EXPECT_EQ(sim.recordsHex(121, 0x25), expectedHexLines);
//
// All member functions may be called from any thread at any time.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace scalesim {

using Bytes = std::vector<std::uint8_t>;

// How the records of one file are keyed and answered. The default fits every
// file the suite writes with a length field: a 4-byte record number first,
// then the 2-byte whole length.
struct RecordRule {
    std::size_t keyOffset = 0;    // first byte of the key in the record
    std::size_t keyLength = 4;    // bytes of the key; delete and read frames carry 4
    // The record carries its whole length in bytes 5-6. A write frame then
    // ends where that length says; without it a frame ends when no further
    // byte comes for a short while, and a read answer gets a length inserted
    // after the first four bytes.
    bool hasLengthField = true;
};

// Ways a scale can misbehave; the default is a well-behaved scale.
struct Misbehaviour {
    bool refuseConnection = false;     // nothing listens: connections are refused
    // The one-byte answer to every write or delete frame (F1, F2, F3), e.g.
    // 0xE1, 0xE2, 0xE3, instead of the normal one; the frame is not applied.
    std::optional<std::uint8_t> answer;
    bool answerNothing = false;        // frames are read but never answered
    int answerAgain = 0;               // E0 this many times to each read request (F7, F0) before serving it
    bool closeMidRecord = false;       // a record answer stops after half its bytes and the connection closes
    std::optional<std::uint16_t> lengthField;  // sent in read answers instead of the true length
    std::chrono::milliseconds answerDelay {0}; // wait before each answer and each piece of an answer
    bool repeatRecord = false;         // every file read (F7) answers the file's first record, whatever its cursor
    // A record answer goes out as its first splitAnswer bytes and, a moment
    // later, the rest: the reader sees a short read inside the record.
    std::size_t splitAnswer = 0;
    // Read answers (F7, F0) go out one byte at a time with this wait before
    // every byte after the first, each wait shorter than the driver's.
    std::chrono::milliseconds byteGap {0};
    // Every file read (F7) answers a new record, whatever the file holds,
    // keyed one below the cursor (FFFFFFFF for the first): the file never ends.
    bool fallingKeys = false;
    // Every file read (F7) walks the file's records as usual but answers the
    // first record again after the last: the file never ends.
    bool cycleRecords = false;
    // Frames handled normally on this scale (all connections, counted from
    // setMisbehaviour) before the faults above apply.
    std::size_t faultAfterFrames = 0;
    // How many frames the faults then apply to before the scale behaves
    // again; 0 for every frame.
    std::size_t faultFrames = 0;
};

// One frame a scale received, and what it answered.
struct Command {
    int scale = 0;                        // N
    std::size_t connection = 0;           // 1 for the scale's first connection, and so on
    Bytes frame;                          // the bytes received, command byte first
    Bytes answer;                         // the bytes sent back (empty: none); for a
                                          // record answer the whole record answer
    std::string describe() const;         // one line for people: address, command, file, key, answer
};

class ScaleSimulator {
public:
    ScaleSimulator();
    ~ScaleSimulator();                    // stops every scale
    ScaleSimulator(const ScaleSimulator&) = delete;
    ScaleSimulator& operator=(const ScaleSimulator&) = delete;

    static std::string address(int n);    // "127.0.0.N"
    static int port(int n);               // 2000 + N

    // Starts listening as scale N (1-254). False, with the reason in error,
    // when the address cannot be bound. Starting a running scale is a no-op.
    bool start(int n, std::string* error = nullptr);
    bool start(const std::vector<int>& scales, std::string* error = nullptr);
    // Stops listening and ends the scale's connections; its records stay.
    void stop(int n);
    void stopAll();
    bool running(int n) const;

    // Records live in memory. With a folder, scale N loads its files from
    // <folder>/127.0.0.N/<FF>.hex (one record a line as hex) when it starts,
    // and writes them back whenever a connection that changed them ends and
    // when it stops.
    void setStorageFolder(const std::string& folder);

    // The key rule of one file number, for every scale.
    void setRecordRule(std::uint8_t file, const RecordRule& rule);
    RecordRule recordRule(std::uint8_t file) const;

    // The records of a file in key order, as they were written.
    std::vector<Bytes> records(int n, std::uint8_t file) const;
    std::vector<std::string> recordsHex(int n, std::uint8_t file) const;  // upper-case hex
    // Replaces a file's records. preloadHex returns false (and changes
    // nothing) when a text is not hex of whole bytes or a record is too short
    // for its key.
    bool preload(int n, std::uint8_t file, const std::vector<Bytes>& records);
    bool preloadHex(int n, std::uint8_t file, const std::vector<std::string>& hexRecords);
    void clear(int n);                    // every file of scale N

    void setMisbehaviour(int n, const Misbehaviour& misbehaviour);

    // Every frame scale N received since the start or clearCommands, in order.
    std::vector<Command> commands(int n) const;
    void clearCommands(int n);
    // Off: frames are not kept (long benchmark runs); the observer still sees them.
    void setKeepCommands(bool keep);
    // Connections scale N accepted since it was first started, counting
    // those still waiting in its listen queue (it waits, bounded, for the
    // acceptor to take them): a client that connected and ended is counted.
    std::size_t connections(int n) const;
    // Called on the connection's thread after each frame is handled.
    void setObserver(std::function<void(const Command&)> observer);

    // Opaque; defined in the implementation.
    struct Scale;
    struct Shared;

private:
    Scale& scale(int n) const;

    std::unique_ptr<Shared> shared_;
};

// A record as the suite writes it, as hex: 4 key bytes (high first), the
// 2-byte whole length, then filler bytes up to size.
std::string recordHex(std::uint32_t key, std::size_t size);

// Parses "0A1B..." into bytes; false for odd length or non-hex characters.
bool parseHex(const std::string& text, Bytes& out);
std::string toHex(const Bytes& bytes);

} // namespace scalesim
