#pragma once
// The Err object: the last trapped run-time error (Number, Description,
// Source) with Clear and Raise. Its default property is Number, so that
// "If Err Then" works.
#include "conversion/script/ScriptError.h"
#include "conversion/script/Value.h"

namespace zd::script {

class ErrObject : public ScriptObject {
public:
    void record(const ScriptError& e);
    void clear();
    int number() const { return m_number; }

    QString typeName() const override;
    Value get(const QString& member) override;
    void set(const QString& member, const Value& value) override;
    Value call(const QString& member, std::span<const Value> args) override;
    Value defaultValue() override;

private:
    int m_number = 0;
    // Values, so that a long text given to Err counts as the script's memory.
    Value m_description;
    Value m_source;
};

} // namespace zd::script
