#pragma once
// A database failure, with SQLite's result code (PostgreSQL's conditions are mapped to theirs)
// so that callers can tell "database busy" and "unique key taken" apart.

#include <stdexcept>
#include <string>

namespace kx::standin {

class DbError : public std::runtime_error {
public:
    DbError(int code, const std::string& what)
        : std::runtime_error(what)
        , m_code(code)
    {
    }
    int Code() const { return m_code; }
    // SQLITE_BUSY or SQLITE_LOCKED (primary codes 5 and 6).
    bool IsBusy() const { return (m_code & 0xFF) == 5 || (m_code & 0xFF) == 6; }
    // SQLITE_CONSTRAINT (19): a unique key taken, say.
    bool IsConstraint() const { return (m_code & 0xFF) == 19; }

private:
    int m_code;
};

} // namespace kx::standin
