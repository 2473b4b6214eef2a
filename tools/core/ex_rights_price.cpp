#include "ex_rights_price.h"

#include "extended_arithmetic.h"

namespace kx {

namespace {

using A = ExtendedArithmetic;

// Without a rights issue the dividend is what the caption says: per 10 shares.
constexpr long double kDividendLot = 10;

// shares / base for a base the user set; a base of 0 is that input's fault.
long double PerBase(long double shares, long double base, ExRightsField field)
{
    try {
        return A::Div(shares, base);
    } catch (const FloatingPointError& error) {
        throw ExRightsError(error.kind(), field);
    }
}

long double PerRightsBase(const ExRightsInput& in, long double amount)
{
    return in.rightsCounted ? PerBase(amount, in.rightsBase, ExRightsField::RightsBase)
                            : A::Div(amount, kDividendLot);
}

long double BonusRatio(const ExRightsInput& in)
{
    return in.bonusCounted ? PerBase(in.bonusShares, in.bonusBase, ExRightsField::BonusBase) : 0;
}

long double RightsRatio(const ExRightsInput& in)
{
    return in.rightsCounted ? PerBase(in.rightsShares, in.rightsBase, ExRightsField::RightsBase)
                            : 0;
}

// X = (P + R × r2 / r1 − D / r1) / (1 + b2 / b1 + r2 / r1)
long double Shanghai(const ExRightsInput& in)
{
    const long double P = in.closePrice, D = in.dividend, R = in.rightsPrice;

    // One statement per step: the first failing division decides the error.
    const long double q = RightsRatio(in);
    const long double withRights = A::Add(A::Mul(q, R), P);
    const long double numerator = A::Sub(withRights, PerRightsBase(in, D));
    const long double withBonus = A::Add(BonusRatio(in), 1.0L);
    const long double denominator = A::Add(withBonus, RightsRatio(in));
    return A::Div(numerator, denominator);
}

// By market value, in units of 10,000 shares: only the floating shares take up rights.
// X = (P × T + R × F × r2 / r1 − D × T / r1) / (T + T × b2 / b1 + F × r2 / r1)
long double Shenzhen(const ExRightsInput& in)
{
    const long double P = in.closePrice, D = in.dividend, R = in.rightsPrice;
    const long double T = in.totalShares, F = in.floatingShares;
    const long double r2 = in.rightsShares;

    if (!(T > 0))
        return 0;
    // One statement per step: the first failing division decides the error.
    const long double marketValue = A::Mul(P, T);
    const long double rightsMoney = in.rightsCounted
        ? A::Mul(PerBase(A::Mul(r2, F), in.rightsBase, ExRightsField::RightsBase), R)
        : 0;
    const long double cash = A::Mul(PerRightsBase(in, T), D);
    const long double numerator = A::Sub(A::Add(marketValue, rightsMoney), cash);
    const long double afterBonus = A::Add(A::Mul(BonusRatio(in), T), T);
    const long double rightsPlaced = A::Mul(RightsRatio(in), F);
    const long double denominator = A::Add(afterBonus, rightsPlaced);
    return A::Div(numerator, denominator);
}

} // namespace

long double ComputeExRightsPrice(Market market, const ExRightsInput& in)
{
    return market == Market::Shanghai ? Shanghai(in) : Shenzhen(in);
}

} // namespace kx
