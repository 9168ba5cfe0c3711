// The outer iteration: stage start points, the first pass, the convergence
// test, stalls, the progress records in both forms, the ends of a
// calculation (converged, not converged after stage 10, converged before any
// march), and the whole calculation on the fast path against the literal one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "calculation_case.h"

namespace mardovex::testing {
namespace {
using namespace calc;

constexpr std::int32_t kWhite = 0xFFFFFF;

std::string count_record(std::int32_t n) { return free_field(n); }

// What the observer saw after each march.
struct Pass {
  std::int64_t s;
  bool complete;
  std::int32_t ITERCOUNT;
  double UTRIAL, ULOW, UHIGH;
  float STAGE;
  std::int32_t STAGEDONE;
};

SolverOptions recording(std::vector<Pass>& passes, bool literal = false) {
  SolverOptions options;
  options.literal = literal;
  options.after_march = [&passes](const mardovex::Run& run, std::int64_t s, bool complete) {
    passes.push_back({s, complete, run.ITERCOUNT, run.UTRIAL, run.ULOW, run.UHIGH, run.STAGE,
                      run.STAGEDONE});
  };
  return options;
}

TEST(StageStart, PointsForTenThousandAndForFiveIntervals) {
  const std::vector<std::int64_t> ten_thousand = {1,    1001, 2001, 3001, 4001, 5001,
                                                  6001, 7001, 8001, 9001, 10001};
  const std::vector<std::int64_t> five = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6};
  for (int stage = 0; stage <= 10; ++stage) {
    const float STAGE = static_cast<float>(stage);
    EXPECT_EQ(start_point(10000, stage_start_value(10000, STAGE)), ten_thousand[stage]) << stage;
    EXPECT_EQ(start_point(5, stage_start_value(5, STAGE)), five[stage]) << stage;
  }
}

TEST(StageStart, SinglePrecisionGivesTheExactTenthsOverTheWholeRange) {
  std::vector<std::int32_t> grids;
  for (std::int32_t N = 1; N <= 3000; ++N) grids.push_back(N);
  for (std::int32_t N = 3001; N <= 1677721; N += 7919) grids.push_back(N);
  grids.push_back(1677721);
  grids.push_back(1000000);
  for (const std::int32_t N : grids) {
    for (int stage = 0; stage <= 10; ++stage) {
      const std::int64_t expected = (std::int64_t{N} * stage) / 10 + 1;
      ASSERT_EQ(start_point(N, stage_start_value(N, static_cast<float>(stage))), expected)
          << "N " << N << " stage " << stage;
    }
  }
}

TEST(OuterIteration, FirstPassCountsOneAndTriesTheMiddleOfTheFirstBracket) {
  Session session{{}};
  mardovex::Run& run = session.run;
  default_case(run, 20);
  const double middle = (run.ULOW + run.UHIGH) * 0.5;
  std::vector<Pass> passes;
  outer_iteration(run, recording(passes));
  ASSERT_FALSE(passes.empty());
  EXPECT_EQ(passes[0].ITERCOUNT, 1);
  EXPECT_EQ(passes[0].s, 1);
  EXPECT_TRUE(same_bits(passes[0].UTRIAL, middle));
  const auto lines = lines_of(session.transcript());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], " Wait please");
  EXPECT_EQ(lines[1], " Number of iterations:");
  EXPECT_EQ(lines[2], count_record(1));
}

// With a tolerance that no Newton residual can beat, every point takes the
// potential of the point before: the march carries the trial unchanged to
// the side surface, so the edge potential is the trial itself.
struct Identity : Synthetic {
  explicit Identity(std::int32_t N = 1) : Synthetic(N, 0x1p54) {}
};

TEST(OuterIteration, EdgeErrorEqualToTheAccuracyConverges) {
  struct Case {
    double accuracy;
    bool converges;
  };
  for (const Case k : {Case{0.5, true}, Case{std::nextafter(0.5, 0.0), false}}) {
    Identity c;
    c.ready(0.0, 0.5, 0.5, k.accuracy);
    std::vector<Pass> passes;
    const Outcome outcome = outer_iteration(c.run, recording(passes));
    EXPECT_EQ(outcome, k.converges ? Outcome::Converged : Outcome::NotConverged) << k.accuracy;
    if (k.converges) {
      EXPECT_EQ(passes.size(), 1u);
      EXPECT_EQ(c.run.ITERCOUNT, 1);
      EXPECT_EQ(c.session.transcript(),
                transcript_of({" Wait please", " Number of iterations:", count_record(1)}));
    }
  }
}

TEST(OuterIteration, ZeroWidthBracketStallsAtItsSecondPass) {
  struct Case {
    const char* name;
    double target, bracket;
  };
  // A bracket of zero width at 0.0 would repeat its trial for ever, the
  // stall quotient being 0/0: it stalls at the same pass.
  for (const Case k : {Case{"at 0.5", 0.0, 0.5}, Case{"at 0.0", 5.0, 0.0}}) {
    Identity c;
    c.ready(k.target, k.bracket, k.bracket, 0.25);
    std::vector<Pass> passes;
    outer_iteration(c.run, recording(passes));
    ASSERT_GE(passes.size(), 2u) << k.name;
    EXPECT_EQ(passes[0].STAGEDONE, 0) << k.name;
    EXPECT_EQ(passes[0].STAGE, 0.0f) << k.name;
    EXPECT_EQ(passes[1].ITERCOUNT, 2) << k.name;
    EXPECT_EQ(passes[1].STAGEDONE, 1) << k.name;
    EXPECT_EQ(passes[1].STAGE, 1.0f) << k.name;
    EXPECT_EQ(passes[1].UTRIAL, k.bracket) << k.name;
  }
}

// Trials whose stall quotient is no number (0/0, infinity over infinity)
// and that the bracket can never move away from: each stage must still end,
// and the calculation with it. The march here carries the trial unchanged to
// the side surface, and no edge error meets the accuracy.
TEST(OuterIteration, TrialStuckWhereTheStallQuotientIsNoNumberEndsItsStage) {
  struct Case {
    const char* name;
    double target, low, high;
  };
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases = {
      // Bisection down onto 0.0 until the bracket is [0, smallest subnormal],
      // whose middle rounds to 0.0 again and again.
      {"zero from above", 0.0, -1.0, 1.0},
      {"zero from below", -0x1p-1074, -1.0, 1.0},
      // An infinite end keeps the trial infinite.
      {"lower end minus infinity", 0.0, -kInf, 1.0},
      {"upper end infinity", 0.0, -1.0, kInf},
  };
  for (const Case& k : cases) {
    Identity c;
    c.ready(k.target, k.low, k.high, -1.0);
    SolverOptions options;
    std::int64_t marches = 0;
    options.after_march = [&marches](const mardovex::Run&, std::int64_t, bool) {
      if (++marches > 5000) throw std::runtime_error("the stage never ends");
    };
    Outcome outcome = Outcome::Converged;
    EXPECT_NO_THROW(outcome = outer_iteration(c.run, options)) << k.name;
    EXPECT_EQ(outcome, Outcome::NotConverged) << k.name;
    EXPECT_EQ(c.run.STAGE, 11.0f) << k.name;
  }
}

// An electrode voltage of minus infinity (the text layer reads the word back)
// makes the lower end of the first bracket minus infinity: the first trial
// breaks down, the second repeats it and ends stage 0, and the calculation
// goes on from the best trial instead of repeating minus infinity for ever.
TEST(OuterIteration, ElectrodeVoltageOfMinusInfinityDoesNotHoldStageZero) {
  Session session{{}};
  mardovex::Run& run = session.run;
  set_default_values(run);
  run.N = 20;
  load_in_memory(run);
  run.UELECTRODES(5) = -std::numeric_limits<double>::infinity();
  coefficient_setup(run);
  ASSERT_EQ(run.ULOW, -std::numeric_limits<double>::infinity());
  std::vector<Pass> passes;
  SolverOptions options = recording(passes);
  const auto record = options.after_march;
  options.after_march = [&record, &passes](const mardovex::Run& r, std::int64_t s, bool complete) {
    record(r, s, complete);
    if (passes.size() > 5000) throw std::runtime_error("the stage never ends");
  };
  EXPECT_NO_THROW(outer_iteration(run, options));
  ASSERT_GE(passes.size(), 2u);
  EXPECT_EQ(passes[0].UTRIAL, -std::numeric_limits<double>::infinity());
  EXPECT_FALSE(passes[0].complete);
  EXPECT_EQ(passes[1].STAGEDONE, 1);
  EXPECT_EQ(passes[1].STAGE, 1.0f);
  EXPECT_EQ(passes[1].ITERCOUNT, 2);
}

TEST(OuterIteration, EdgePotentialEqualToTheTargetMovesTheLowerEnd) {
  Identity c;
  c.ready(0.5, 0.0, 1.0, -1.0);  // no edge error can meet a negative accuracy
  std::vector<Pass> passes;
  outer_iteration(c.run, recording(passes));
  ASSERT_GE(passes.size(), 2u);
  EXPECT_EQ(passes[0].UTRIAL, 0.5);
  EXPECT_EQ(passes[1].UTRIAL, 0.75);
}

TEST(OuterIteration, BreakdownRaisesTheLowerEndInsteadOfTheBracketUpdate) {
  Session session{{}};
  mardovex::Run& run = session.run;
  default_case(run, 20);
  std::vector<Pass> passes;
  ASSERT_EQ(outer_iteration(run, recording(passes)), Outcome::Converged);
  // The next trial is the middle of the bracket the pass left: after a
  // breakdown its trial and the untouched upper end, whatever the sign of
  // the edge error.
  int breakdowns = 0;
  for (std::size_t i = 0; i + 1 < passes.size(); ++i) {
    const Pass& p = passes[i];
    const Pass& next = passes[i + 1];
    if (p.STAGEDONE == 1 || next.STAGEDONE == 1 || next.STAGE != p.STAGE) continue;
    if (!p.complete) {
      ++breakdowns;
      EXPECT_EQ(p.ULOW, p.UTRIAL) << i;
      EXPECT_TRUE(same_bits(next.UTRIAL, (p.UTRIAL + p.UHIGH) * 0.5)) << i;
    } else {
      EXPECT_TRUE(same_bits(next.UTRIAL, (p.UTRIAL + p.UHIGH) * 0.5) ||
                  same_bits(next.UTRIAL, (p.ULOW + p.UTRIAL) * 0.5))
          << i;
    }
  }
  EXPECT_GT(breakdowns, 0);
}

// A march that shifts the potential by a fixed amount (the synthetic grid
// with an ordinary tolerance) and an accuracy no edge error meets: stage 0
// bisects until it stalls; every later stage starts a little off the trial
// it inherits, makes one pass and stalls at the next; stage 10 ends the
// calculation as not converged.
struct Shift : Synthetic {
  Shift() : Synthetic(10) { ready(0.3, -10.0, 10.0, 1e-300); }
};

TEST(ProgressRecords, CountsAloneSkipOneAtEachStall) {
  Shift c;
  std::vector<Pass> passes;
  EXPECT_EQ(outer_iteration(c.run, recording(passes)), Outcome::NotConverged);
  const auto lines = lines_of(c.session.transcript());
  // Group the counts by stage start.
  std::vector<std::vector<std::int32_t>> groups;
  std::size_t i = 0;
  for (; i + 1 < lines.size() && lines[i] == " Wait please"; ) {
    ASSERT_EQ(lines[i + 1], " Number of iterations:");
    i += 2;
    groups.emplace_back();
    while (i < lines.size() && lines[i].size() == 12 && lines[i] != " Wait please") {
      groups.back().push_back(std::stoi(lines[i]));
      ++i;
    }
  }
  // Stages 0 to 10, and stage 10 once more after its one march.
  ASSERT_EQ(groups.size(), 12u);
  ASSERT_GT(groups[0].size(), 10u);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (std::size_t k = 1; k < groups[g].size(); ++k) {
      EXPECT_EQ(groups[g][k], groups[g][k - 1] + 1) << "group " << g;
    }
  }
  std::int32_t last_shown = groups[0].back();
  for (std::size_t g = 1; g < 11; ++g) {
    ASSERT_EQ(groups[g].size(), 1u) << "group " << g;
    EXPECT_EQ(groups[g][0], last_shown + 2) << "group " << g;  // the stall was not shown
    last_shown = groups[g][0];
  }
  EXPECT_TRUE(groups[11].empty());  // stage 10 stalls at once when centred again
  EXPECT_EQ(c.run.STAGE, 11.0f);
  EXPECT_EQ(c.run.ITERCOUNT, last_shown + 1);  // the stall of stage 10
  // The iteration itself ends with the counts; the main program reports the
  // failure to converge after the final plot.
  ASSERT_EQ(i, lines.size());
  EXPECT_EQ(c.run.window.text_rgb(), kWhite);  // the last march solved no point equation
  // That report names the final edge error and the accuracy.
  report_not_converged(c.run);
  const auto with_report = lines_of(c.session.transcript());
  ASSERT_EQ(with_report.size(), i + 1);
  const double error = std::fabs(c.run.UPLASMA(11) - c.run.UEDGE);
  EXPECT_EQ(with_report[i], write_free({std::string_view("Not converged, edge error"), error,
                                        std::string_view("above"), 1e-300})[0]);
  EXPECT_EQ(with_report[i].size(), 80u);
}

TEST(ProgressRecords, WithIntermediateIterationsThreeRecordsPerPass) {
  Shift c;
  c.run.ITERENABLE = 1;
  outer_iteration(c.run);
  // The live frame writes its legend lines between the passes; the
  // progress records are the three lines that begin with the count's.
  const auto all = lines_of(c.session.transcript());
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].rfind(" Number of iterations:  ", 0) == 0 && i + 2 < all.size()) {
      lines.insert(lines.end(), {all[i], all[i + 1], all[i + 2]});
    }
  }
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(all[0], " Wait please");
  EXPECT_EQ(all[1], " Number of iterations:");
  // The first pass: no march has written the centre yet.
  EXPECT_EQ(lines[0], " Number of iterations:           1 stage number   1.000000    ");
  EXPECT_EQ(lines[0].size(), 62u);
  EXPECT_EQ(lines[1], " Plasma potential in the center                     NaN");
  EXPECT_EQ(lines[2], " Error on the end of integration" + free_field(1e10 - 0.3));
  EXPECT_EQ(lines[3], " Number of iterations:           2 stage number   1.000000    ");
  // The second shows the centre the first march left: its trial, 0.0.
  EXPECT_EQ(lines[4], " Plasma potential in the center" + free_field(0.0));
  // A later stage shows its number plus one.
  bool stage_two = false;
  for (const auto& l : lines) {
    stage_two = stage_two || l.find("stage number   2.000000    ") != std::string::npos;
  }
  EXPECT_TRUE(stage_two);
  EXPECT_EQ(c.run.window.text_rgb(), kRgbBlack);
}

TEST(OuterIteration, ConvergedBeforeAnyMarchSaysSoAndLeavesTheProfilesUnwritten) {
  Identity c(3);
  c.ready(0.0, -1.0, 1.0, 2e10);
  std::vector<Pass> passes;
  EXPECT_EQ(outer_iteration(c.run, recording(passes)), Outcome::Converged);
  EXPECT_TRUE(passes.empty());
  EXPECT_EQ(c.run.ITERCOUNT, 0);
  EXPECT_EQ(c.session.transcript(),
            transcript_of({" Wait please", " Number of iterations:",
                   " Converged before the first march: no profile has been computed"}));
  for (std::int64_t i = 1; i <= 3; ++i) EXPECT_TRUE(std::isnan(c.run.UPLASMA(i))) << i;
}

TEST(OuterIteration, PointsAtTheRestartBoundAreCountedOnOneLine) {
  // The linear point equation of the restart test of the march: every
  // march from a trial near 0 needs a 21st update and is given up.
  Synthetic c(1, 0x1p-20);
  c.run.CO5(1) = -2.0;
  c.run.CO5(2) = -4e300;
  c.ready(0.0, 0.0, 0.0, 0.5);
  SolverOptions options;
  options.restart_bound = 2;
  std::int64_t given_up = 0;
  options.after_march = [&](const mardovex::Run&, std::int64_t, bool complete) {
    if (!complete) ++given_up;
  };
  outer_iteration(c.run, options);
  EXPECT_GT(given_up, 0);
  EXPECT_EQ(c.run.RESTARTBOUNDHITS, given_up);
  const auto lines = lines_of(c.session.transcript());
  const std::string expected =
      write_free({std::string_view("Points where Newton's method hit its restart bound:"),
                  static_cast<std::int32_t>(given_up)})[0];
  int found = 0;
  for (const auto& l : lines) found += l == expected ? 1 : 0;
  EXPECT_EQ(found, 1);
}

TEST(OuterIteration, NoRestartLineWhenNoPointHitTheBound) {
  Session session{{}};
  default_case(session.run, 20);
  outer_iteration(session.run);
  EXPECT_EQ(session.transcript().find("restart bound"), std::string::npos);
}

// ---- the whole calculation, fast against literal ----------------------------

struct WholeCase {
  const char* name;
  std::int32_t N;
  bool floating;
  std::int32_t iterenable;
  double edge_accuracy;
};

TEST(OuterIteration, FastAndLiteralCalculationsAgreeBitForBit) {
  const std::vector<WholeCase> cases = {
      {"default physics", 20, false, 0, 0.1},
      {"floating electrodes", 33, true, 1, 0.1},
      {"tight accuracy, every stage", 12, true, 0, 1e-12},
      {"five intervals", 5, false, 1, 0.001},
  };
  for (const auto& k : cases) {
    Session fast_session{{}};
    Session literal_session{{}};
    std::vector<Pass> fast_passes, literal_passes;
    Outcome outcomes[2];
    for (int which = 0; which < 2; ++which) {
      mardovex::Run& run = which == 0 ? fast_session.run : literal_session.run;
      set_default_values(run);
      run.N = k.N;
      run.ITERENABLE = k.iterenable;
      run.EDGEACCURACY = k.edge_accuracy;
      load_in_memory(run);
      if (k.floating) enable_floating(run, {{0.02, 0.06}, {0.15, 0.2}});
      coefficient_setup(run);
      outcomes[which] = outer_iteration(run, recording(which == 0 ? fast_passes : literal_passes,
                                                       which == 1));
    }
    const mardovex::Run& fast = fast_session.run;
    const mardovex::Run& literal = literal_session.run;
    EXPECT_EQ(outcomes[0], outcomes[1]) << k.name;
    EXPECT_EQ(fast_passes.size(), literal_passes.size()) << k.name;
    EXPECT_EQ(fast.ITERCOUNT, literal.ITERCOUNT) << k.name;
    EXPECT_EQ(fast_session.transcript(), literal_session.transcript()) << k.name;
    EXPECT_TRUE(same_bits(fast.UPLASMA, literal.UPLASMA)) << k.name;
    EXPECT_TRUE(same_bits(fast.CURRENT, literal.CURRENT)) << k.name;
    EXPECT_TRUE(same_bits(fast.CURRENTDEN, literal.CURRENTDEN)) << k.name;
    EXPECT_TRUE(same_bits(fast.UELECTRODES, literal.UELECTRODES)) << k.name;
    int breakdowns = 0;
    for (const auto& p : fast_passes) breakdowns += p.complete ? 0 : 1;
    EXPECT_GT(breakdowns, 0) << k.name;
  }
}

// The last bits of a small calculation, as the operation order gives them.
// A contraction into fused multiply-add, a regrouped formula or a changed
// summation order shows up here first.
TEST(OuterIteration, LastBitsOfASmallCalculationAreFixed) {
  Session session{{}};
  mardovex::Run& run = session.run;
  set_default_values(run);
  run.N = 20;
  run.EDGEACCURACY = 1e-9;
  load_in_memory(run);
  enable_floating(run, {{0.02, 0.06}});
  coefficient_setup(run);
  EXPECT_EQ(outer_iteration(run), Outcome::NotConverged);
  EXPECT_EQ(run.ITERCOUNT, 92);
  struct Expected {
    std::int64_t point;
    double UPLASMA, CURRENT, CURRENTDEN;
  };
  const std::vector<Expected> table = {
      {1, 0x1.66c46751c05dcp+3, 0x0p+0, -0x0p+0},
      {5, 0x1.918bf31070fa9p+3, -0x1.a970ccbefde53p-64, 0x0p+0},
      {11, 0x1.35bf0f05d3408p+4, 0x1.81d9dfde75302p-58, 0x1.72f9fdb7fa09bp-8},
      {21, 0x1.35bf0f05d3408p+4, 0x1.e4b9df71167bdp-55, 0x1.72f9fdb7fa09bp-7},
  };
  for (const auto& e : table) {
    EXPECT_TRUE(same_bits(run.UPLASMA(e.point), e.UPLASMA)) << e.point;
    EXPECT_TRUE(same_bits(run.CURRENT(e.point), e.CURRENT)) << e.point;
    EXPECT_TRUE(same_bits(run.CURRENTDEN(e.point), e.CURRENTDEN)) << e.point;
  }
}

}  // namespace
}  // namespace mardovex::testing
