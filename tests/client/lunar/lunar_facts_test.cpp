// The lunar-facts program: its line format and its refusals.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

// Captured standard output and exit status of one run. exitCode stays -1 if the program could not
// be started or did not exit normally.
struct ProgramRun {
    std::string out;
    int exitCode = -1;
};

ProgramRun LunarFacts(const std::string& args)
{
    ProgramRun run;
    // Standard error is thrown away, so only the output lines are compared.
    const std::string command = std::string(KX_BIN_DIR) + "/lunar-facts " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        run.out.append(buf, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(LunarFacts, PrintsOneTabSeparatedLinePerDay)
{
    const ProgramRun run = LunarFacts("2023-03-21 2023-03-22");
    EXPECT_EQ(run.exitCode, 0);
    // Thirteen tab-separated fields per day: the date, lunar year, month, leap flag, day, lunar
    // date text, year pillar, animal, month pillar, day pillar, sign, ISO week and festival text.
    EXPECT_EQ(run.out,
        "2023-03-"
        "21\t2023\t2\t0\t30\t农历二〇二三年二月三十\t癸卯\t兔\t乙卯\t戊寅\t白羊座\t12\t世界儿歌日\n"
        "2023-03-"
        "22\t2023\t2\t1\t1\t农历二〇二三年二月初一\t癸卯\t兔\t乙卯\t己卯\t白羊座\t12\t世界水日\n");
}

TEST(LunarFacts, CoversTheWholeRange)
{
    const ProgramRun run = LunarFacts("1900-01-01 2100-12-31");
    EXPECT_EQ(run.exitCode, 0);
    std::size_t lines = 0;
    for (char c : run.out)
        lines += c == '\n';
    // There are 201 years with 49 leap years (1900 and 2100 are not leap years): 201 × 365 + 49 =
    // 73414 days.
    EXPECT_EQ(lines, 73414u);
    // The last line must begin just after the next-to-last newline, so it is the 2100-12-31 line.
    EXPECT_EQ(run.out.rfind("\n2100-12-31\t2100\t12\t0\t1\t农历二一〇〇年腊月初一\t"),
        run.out.rfind('\n', run.out.size() - 2));
}

TEST(LunarFacts, RefusesBadArguments)
{
    // Exit code 2 is expected for each refusal: missing arguments, a reversed range, an end
    // outside the range, a date that does not exist, and dates without dashes.
    for (const char* args : {"", "2023-01-01", "2023-01-02 2023-01-01", "1899-12-31 1900-01-01",
             "2100-12-31 2101-01-01", "2023-02-29 2023-03-01", "20230101 20230102"})
        EXPECT_EQ(LunarFacts(args).exitCode, 2) << args;
}

} // namespace
