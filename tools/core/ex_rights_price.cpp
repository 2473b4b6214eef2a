#include "ex_rights_price.h"

#include "extended_arithmetic.h"

namespace kx {

namespace {

using A = ExtendedArithmetic;

// X = (P + R × r2 / r1 − D / r1) / (1 + b2 / b1 + r2 / r1)
long double Shanghai(const ExRightsInput& in)
{
    const long double P = in.closePrice, D = in.dividend, R = in.rightsPrice;
    const long double b1 = in.bonusBase, b2 = in.bonusShares;
    const long double r1 = in.rightsBase, r2 = in.rightsShares;

    // One statement per step: the first failing division decides the error.
    const long double q = A::Div(r2, r1);
    const long double withRights = A::Add(A::Mul(q, R), P);
    const long double numerator = A::Sub(withRights, A::Div(D, r1));
    const long double withBonus = A::Add(A::Div(b2, b1), 1.0L);
    const long double denominator = A::Add(withBonus, A::Div(r2, r1));
    return A::Div(numerator, denominator);
}

// By market value, in units of 10,000 shares: only the floating shares take up rights.
// X = (P × T + R × F × r2 / r1 − D × T / r1) / (T + T × b2 / b1 + F × r2 / r1)
long double Shenzhen(const ExRightsInput& in)
{
    const long double P = in.closePrice, D = in.dividend, R = in.rightsPrice;
    const long double T = in.totalShares, F = in.floatingShares;
    const long double b1 = in.bonusBase, b2 = in.bonusShares;
    const long double r1 = in.rightsBase, r2 = in.rightsShares;

    if (!(T > 0))
        return 0;
    // One statement per step: the first failing division decides the error.
    const long double marketValue = A::Mul(P, T);
    const long double rightsMoney = A::Mul(A::Div(A::Mul(r2, F), r1), R);
    const long double cash = A::Mul(A::Div(T, r1), D);
    const long double numerator = A::Sub(A::Add(marketValue, rightsMoney), cash);
    const long double afterBonus = A::Add(A::Mul(A::Div(b2, b1), T), T);
    const long double rightsPlaced = A::Mul(A::Div(r2, r1), F);
    const long double denominator = A::Add(afterBonus, rightsPlaced);
    return A::Div(numerator, denominator);
}

} // namespace

long double ComputeExRightsPrice(Market market, const ExRightsInput& in)
{
    return market == Market::Shanghai ? Shanghai(in) : Shenzhen(in);
}

} // namespace kx
