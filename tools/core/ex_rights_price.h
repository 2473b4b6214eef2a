#pragma once
// The ex-rights / ex-dividend reference price of a share after a distribution, by the rules of
// the Shanghai or the Shenzhen market.

#include "floating_point_error.h"

namespace kx {

enum class Market {
    Shanghai,
    Shenzhen,
};

// The inputs of the calculator. A part of the scheme whose box is not ticked counts as none:
// the caller leaves the dividend at 0, and clears bonusCounted or rightsCounted, whose inputs
// are then not read at all (so a base of 0 there is no fault).
struct ExRightsInput {
    long double closePrice = 0; // P: closing price on the record date, yuan
    long double dividend = 0; // D: cash dividend paid per rights base r1 (10 without rights), yuan
    long double rightsPrice = 0; // R: rights issue price, yuan
    long double totalShares = 0; // T: share capital before the distribution, 10,000 shares
    long double floatingShares = 0; // F: tradable shares, 10,000 shares
    int bonusBase = 9; // b1: for every b1 shares ...
    int bonusShares = 0; // b2: ... b2 bonus shares
    int rightsBase = 10; // r1: for every r1 shares ...
    int rightsShares = 0; // r2: ... r2 rights shares offered
    bool bonusCounted = true; // false: no bonus shares, b1 and b2 unread
    bool rightsCounted = true; // false: no rights issue, r1, r2, R and F unread
};

// The input whose value keeps the price from being computed.
enum class ExRightsField {
    None, // no single input: a number out of range
    BonusBase, // b1 = 0
    RightsBase, // r1 = 0
};

class ExRightsError : public FloatingPointError {
public:
    ExRightsError(Kind kind, ExRightsField field)
        : FloatingPointError(kind)
        , m_field(field)
    {
    }

    ExRightsField field() const { return m_field; }

private:
    ExRightsField m_field;
};

// The reference price in extended precision. Shenzhen needs a positive share capital T and
// gives 0 otherwise. A counted base of 0 throws ExRightsError naming it at the first division
// that fails; a number out of range throws FloatingPointError.
long double ComputeExRightsPrice(Market market, const ExRightsInput& in);

} // namespace kx
