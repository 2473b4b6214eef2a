#include "decimal_format.h"
#include "ex_rights_price.h"
#include "floating_point_error.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// The memo's Shanghai example: P = 12, 10 : 3 bonus, 2 yuan per 10, 10 : 2 rights at 5.
ExRightsInput MemoScheme()
{
    ExRightsInput in;
    in.closePrice = 12;
    in.dividend = 2;
    in.rightsPrice = 5;
    in.bonusBase = 10;
    in.bonusShares = 3;
    in.rightsBase = 10;
    in.rightsShares = 2;
    return in;
}

// The memo's Shenzhen example: 10000 total, 5000 floating, P = 10, same scheme.
ExRightsInput MemoSchemeShenzhen()
{
    ExRightsInput in = MemoScheme();
    in.closePrice = 10;
    in.totalShares = 10000;
    in.floatingShares = 5000;
    return in;
}

struct PriceCase {
    const char* name;
    Market market;
    ExRightsInput input;
    const char* shown;
};

class ExRightsPriceTest : public testing::TestWithParam<PriceCase> { };

TEST_P(ExRightsPriceTest, ShowsReferencePrice)
{
    const PriceCase& c = GetParam();
    EXPECT_EQ(FormatFixed2(ComputeExRightsPrice(c.market, c.input)), c.shown);
}

ExRightsInput With(ExRightsInput in, void (*change)(ExRightsInput&))
{
    change(in);
    return in;
}

const PriceCase kPriceCases[] = {
    {"ShanghaiMemoExample", Market::Shanghai, MemoScheme(), "8.53"},
    {"ShenzhenMemoExample", Market::Shenzhen, MemoSchemeShenzhen(), "7.36"},
    // Start state: b1 = 9, b2 = 0, r1 = 10, r2 = 0 leave P untouched.
    {"StartStateShowsPrice", Market::Shanghai,
        With({}, [](ExRightsInput& in) { in.closePrice = 23.4; }), "23.40"},
    {"StartStateShenzhenShowsPrice", Market::Shenzhen,
        With({},
            [](ExRightsInput& in) {
                in.closePrice = 23.4;
                in.totalShares = 1;
            }),
        "23.40"},
    // Without share capital Shenzhen divides nothing, whatever the bases.
    {"ShenzhenWithoutCapitalIsZero", Market::Shenzhen,
        With(MemoSchemeShenzhen(), [](ExRightsInput& in) { in.totalShares = 0; }), "0.00"},
    {"ShenzhenWithoutCapitalIgnoresZeroBases", Market::Shenzhen,
        With(MemoSchemeShenzhen(),
            [](ExRightsInput& in) {
                in.totalShares = 0;
                in.bonusBase = 0;
                in.rightsBase = 0;
            }),
        "0.00"},
    // The dividend is paid per r1 shares: 10 − 2 / 5, not 10 − 2 / 10.
    {"DividendCountedPerRightsBase", Market::Shanghai,
        With({},
            [](ExRightsInput& in) {
                in.closePrice = 10;
                in.dividend = 2;
                in.rightsBase = 5;
            }),
        "9.60"},
    {"ShenzhenDividendPerRightsBase", Market::Shenzhen,
        With({},
            [](ExRightsInput& in) {
                in.closePrice = 10;
                in.dividend = 2;
                in.rightsBase = 5;
                in.totalShares = 100;
            }),
        "9.60"},
    // Only the floating shares take up rights: (10 × 100 + 5 × 50 × 0.5) / (100 + 25).
    {"ShenzhenRightsOnFloatingSharesOnly", Market::Shenzhen,
        With({},
            [](ExRightsInput& in) {
                in.closePrice = 10;
                in.rightsPrice = 5;
                in.rightsShares = 5;
                in.totalShares = 100;
                in.floatingShares = 50;
            }),
        "9.00"},
    // A part of the scheme not counted is none at all, whatever its inputs hold.
    {"BonusNotCountedIgnoresZeroBase", Market::Shanghai,
        With(MemoScheme(),
            [](ExRightsInput& in) {
                in.bonusCounted = false;
                in.bonusBase = 0;
                in.bonusShares = 0;
            }),
        "10.67"}, // (12 + 1 − 0.2) / 1.2
    {"RightsNotCountedDividendPerTen", Market::Shanghai,
        With(MemoScheme(),
            [](ExRightsInput& in) {
                in.rightsCounted = false;
                in.rightsBase = 0;
            }),
        "9.08"}, // (12 − 0.2) / 1.3
    {"ShenzhenNotCounted", Market::Shenzhen,
        With(MemoSchemeShenzhen(),
            [](ExRightsInput& in) {
                in.bonusCounted = false;
                in.rightsCounted = false;
                in.bonusBase = 0;
                in.rightsBase = 0;
            }),
        "9.80"}, // (10 × 10000 − 2000) / 10000
    {"HalfCentRoundsUp", Market::Shanghai,
        With({}, [](ExRightsInput& in) { in.closePrice = 10.005L; }), "10.01"},
    {"DividendAbovePriceIsNegative", Market::Shanghai,
        With({},
            [](ExRightsInput& in) {
                in.closePrice = 1;
                in.dividend = 20;
            }),
        "-1.00"},
    {"SmallNegativeRoundsAwayFromZero", Market::Shanghai,
        With({},
            [](ExRightsInput& in) {
                in.closePrice = 0.001L;
                in.dividend = 0.1L;
            }),
        "-0.01"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ExRightsPriceTest, testing::ValuesIn(kPriceCases),
    [](const testing::TestParamInfo<PriceCase>& test) { return test.param.name; });

struct ErrorCase {
    const char* name;
    Market market;
    ExRightsInput input;
    FloatingPointError::Kind kind;
    const char* text;
    ExRightsField field;
};

class ExRightsErrorTest : public testing::TestWithParam<ErrorCase> { };

TEST_P(ExRightsErrorTest, ReportsFirstFailingOperation)
{
    const ErrorCase& c = GetParam();
    try {
        ComputeExRightsPrice(c.market, c.input);
        FAIL() << "no error";
    } catch (const FloatingPointError& e) {
        EXPECT_EQ(e.kind(), c.kind);
        EXPECT_STREQ(e.what(), c.text);
        const auto* named = dynamic_cast<const ExRightsError*>(&e);
        EXPECT_EQ(named ? named->field() : ExRightsField::None, c.field);
    }
}

constexpr auto kZeroDivide = FloatingPointError::Kind::DivisionByZero;
constexpr auto kInvalid = FloatingPointError::Kind::InvalidOperation;
constexpr auto kOverflow = FloatingPointError::Kind::Overflow;
constexpr const char* kZeroDivideText = "除数为零";
constexpr const char* kInvalidText = "无效的浮点运算";
constexpr auto kBonus = ExRightsField::BonusBase;
constexpr auto kRights = ExRightsField::RightsBase;

const ErrorCase kErrorCases[] = {
    {"BonusBaseZeroOverZero", Market::Shanghai,
        With({}, [](ExRightsInput& in) { in.bonusBase = 0; }), kInvalid, kInvalidText, kBonus},
    {"BonusBaseZeroWithBonus", Market::Shanghai,
        With({},
            [](ExRightsInput& in) {
                in.bonusBase = 0;
                in.bonusShares = 3;
            }),
        kZeroDivide, kZeroDivideText, kBonus},
    // r2 / r1 is the first division, before the dividend is divided.
    {"RightsBaseZeroOverZero", Market::Shanghai,
        With(MemoScheme(),
            [](ExRightsInput& in) {
                in.rightsBase = 0;
                in.rightsShares = 0;
            }),
        kInvalid, kInvalidText, kRights},
    {"RightsBaseZeroWithRights", Market::Shanghai,
        With(MemoScheme(), [](ExRightsInput& in) { in.rightsBase = 0; }), kZeroDivide,
        kZeroDivideText, kRights},
    // (r2 × F) / r1 comes first: 0 / 0 although T / r1 would divide a non-zero number.
    {"ShenzhenRightsBaseZeroNoFloating", Market::Shenzhen,
        With(MemoSchemeShenzhen(),
            [](ExRightsInput& in) {
                in.rightsBase = 0;
                in.floatingShares = 0;
            }),
        kInvalid, kInvalidText, kRights},
    {"ShenzhenBonusBaseZero", Market::Shenzhen,
        With(MemoSchemeShenzhen(), [](ExRightsInput& in) { in.bonusBase = 0; }), kZeroDivide,
        kZeroDivideText, kBonus},
    {"ShenzhenMarketValueOverflows", Market::Shenzhen,
        With({},
            [](ExRightsInput& in) {
                in.closePrice = 1e4000L;
                in.totalShares = 1e4000L;
            }),
        kOverflow, "数值超出范围", ExRightsField::None},
};

INSTANTIATE_TEST_SUITE_P(Cases, ExRightsErrorTest, testing::ValuesIn(kErrorCases),
    [](const testing::TestParamInfo<ErrorCase>& test) { return test.param.name; });

} // namespace
} // namespace kx
