#pragma once
// What one script spends: steps of its budget, which stand for the time a
// call takes, and bytes of the memory its texts and arrays hold. A value
// finds the meter of the script that makes it through Meter::current(), set
// while that script compiles or runs, so that every text and array counts
// wherever in the interpreter it is made, and gives its bytes back when it
// goes.
#include <QtGlobal>

namespace zd::script {

// What work costs, in units of Meter::work (a step is kWorkPerStep units,
// about the time the interpreter takes for a statement).
constexpr qint64 kCopyWork = 8;   // a character the library copies, fills or scans
constexpr qint64 kCharWork = 32;  // a character handled on its own: matched, read as a number or a date
constexpr qint64 kCaseWork = 80;  // a character whose case the library changes or ignores
constexpr qint64 kSlotWork = 16;  // an array element made or copied
constexpr qint64 kMatchWork = 128; // a match acted on (Replace)
constexpr qint64 kTextWork = 256; // a text made as one of many (Split, Filter)

// The memory one script may hold at once unless its host sets another.
constexpr qint64 kDefaultMemoryLimit = 128 * 1024 * 1024;

class Meter {
public:
    static constexpr qint64 kWorkPerStep = 256;
    // Work each call does free of charge, so that a script on texts of a
    // line's length costs its statements alone, as it always did.
    static constexpr qint64 kFreeWork = 4096;

    Meter() = default;
    Meter(const Meter&) = delete;
    Meter& operator=(const Meter&) = delete;

    void setStepBudget(qint64 steps) { m_budget = steps; }
    qint64 stepBudget() const { return m_budget; }
    void setMemoryLimit(qint64 bytes) { m_limit = bytes; }
    qint64 memoryLimit() const { return m_limit; }
    qint64 held() const { return m_held; }

    // A new call: it starts with its whole budget. The memory held stays.
    void begin();
    // The line that runs, for the message of a spent budget.
    void setLine(int line) { m_line = line; }

    // All three throw ScriptAbort once the call's budget is spent.
    void step()
    {
        if (++m_steps > m_budget)
            spent();
    }
    void charge(qint64 steps);
    void work(qint64 units);
    // A script error caught once, where it is trapped or passed on. Raising
    // it and the runtime's walk up the stack to each handler take far longer
    // than a statement: a script that raises errors through deep calls
    // under On Error Resume Next spends its budget as fast as a plain loop
    // spends its time, instead of running a hundred times longer.
    static constexpr qint64 kCatchSteps = 256;
    void caught() { charge(kCatchSteps); }

    // Takes `bytes` of the script's memory; "Out of memory" (error 7) when
    // that would pass the limit, and then nothing is taken.
    void hold(qint64 bytes);
    void release(qint64 bytes) noexcept { m_held -= bytes; }

    // The meter of the script running on this thread; nullptr outside one.
    static Meter* current();

    class Scope {
    public:
        explicit Scope(Meter* meter);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Meter* m_saved;
    };

private:
    [[noreturn]] void spent() const;

    qint64 m_budget = 0;
    qint64 m_steps = 0;
    qint64 m_work = 0;
    qint64 m_limit = 0;
    qint64 m_held = 0;
    int m_line = 0;
};

// Bytes of a text or an array, taken from the meter current when it is
// made and given back to that meter when it goes.
class HeldBytes {
public:
    explicit HeldBytes(qint64 bytes);
    ~HeldBytes();
    HeldBytes(const HeldBytes&) = delete;
    HeldBytes& operator=(const HeldBytes&) = delete;

private:
    Meter* m_meter;
    qint64 m_bytes;
};

} // namespace zd::script
