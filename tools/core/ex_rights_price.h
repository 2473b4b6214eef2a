#pragma once
// The ex-rights / ex-dividend reference price of a share after a distribution, by the rules of
// the Shanghai or the Shenzhen market.

namespace kx {

enum class Market {
    Shanghai,
    Shenzhen,
};

// Every input of the calculator, read whatever the check boxes say.
struct ExRightsInput {
    long double closePrice = 0; // P: closing price on the record date, yuan
    long double dividend = 0; // D: cash dividend paid per rights base r1, yuan
    long double rightsPrice = 0; // R: rights issue price, yuan
    long double totalShares = 0; // T: share capital before the distribution, 10,000 shares
    long double floatingShares = 0; // F: tradable shares, 10,000 shares
    int bonusBase = 9; // b1: for every b1 shares ...
    int bonusShares = 0; // b2: ... b2 bonus shares
    int rightsBase = 10; // r1: for every r1 shares ...
    int rightsShares = 0; // r2: ... r2 rights shares offered
};

// The reference price in extended precision. Shenzhen needs a positive share capital T and
// gives 0 otherwise. A base of 0 throws FloatingPointError at the first division that fails.
long double ComputeExRightsPrice(Market market, const ExRightsInput& in);

} // namespace kx
