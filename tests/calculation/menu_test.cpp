// The menu head: the listing record by record, the menu, and the choice.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "calculation/stages.h"
#include "scenario.h"
#include "startup_case.h"

namespace mardovex::testing {
namespace {

// A Session whose run starts from set_default_values, so each test changes only the fields it is
// about before menu_head draws the listing and the menu.
struct Listed : Session {
  explicit Listed(std::vector<std::string> typed) : Session(std::move(typed)) {
    set_default_values(run);
  }
};

// With the defaults and "1" typed, one pass is enough: the transcript is the default listing and
// menu records followed by the typed line echoed, and menu_head returns that choice.
TEST(Listing, DefaultValuesRecordByRecord) {
  Listed s({"1"});
  EXPECT_EQ(menu_head(s.run), 1);
  EXPECT_EQ(s.transcript(), transcript_of(concat({default_menu_pass(), {"1"}})));
}

// A profile is listed as a constant only when its value is positive: -1, 0, -0.0 and NaN all give
// "not a const", while 1e-300 and 2.5 are shown with their value. The degree is INTERMODE in one
// column, so 12 and -1 both print "*".
TEST(Listing, VaryingProfilesAreNotAConstWithTheirDegree) {
  struct Case {
    const char* name;
    double te, ne, p;
    std::int32_t intermode;
    std::vector<std::string> rows;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases = {
      {"all varying", -1.0, -1.0, -1.0, 1,
       {"(10) not a const - electron temperature [eV] spline interpolation of degree 1",
        "(11) not a const - electron density [any] spline interpolation of degree1",
        "(12) not a const - background gas density [m^-3] spline interpolation of degree1"}},
      // Zero and NaN are no constant either; a degree beyond one digit is "*".
      {"zero, NaN, tiny", 0.0, nan, 1e-300, 12,
       {"(10) not a const - electron temperature [eV] spline interpolation of degree *",
        "(11) not a const - electron density [any] spline interpolation of degree*",
        "(12) " " 1.0000-300" " - background gas density in constant mode [m^-3]"}},
      {"negative degree", 2.5, -0.0, -1.0, -1,
       {"(10) " " 2.5000E+00" " - electron temperature in constant mode [eV]",
        "(11) not a const - electron density [any] spline interpolation of degree*",
        "(12) not a const - background gas density [m^-3] spline interpolation of degree*"}},
  };
  // Note the temperature row has a space before its degree and the other two do not; the expected
  // rows keep that difference.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Listed s({"1"});
    s.run.TECONST = k.te;
    s.run.NECONST = k.ne;
    s.run.PCONST = k.p;
    s.run.INTERMODE = k.intermode;
    menu_head(s.run);
    // Settings record (9) echoes INTERMODE in an (A5, I11, A) layout, so it is rebuilt for each
    // case instead of taken from the default listing.
    std::vector<std::string> settings = listing_settings();
    settings[11] = write_fixed(Layout("(A5, I11, A)"),
                               {std::string_view("(9) "), k.intermode,
                                std::string_view(" - interpolation order of data from file")});
    // Here the constants block of the listing is replaced by the head " Parameters that are being
    // read from their own files", the case's three rows and a blank record.
    EXPECT_EQ(s.transcript(),
              transcript_of(concat({listing_physical_head(),
                                    {" Parameters that are being read from their own files"},
                                    k.rows, {" "}, settings, menu_records(), {"1"}})));
  }
}

// Ten electrodes, so the index printed after "a" and "b" is one column wide: digits 1 to 9, then
// "*" for the tenth. The beginnings are 0.02k and the ends -0.5k.
TEST(Listing, FloatingElectrodesWithStarsFromTen) {
  Listed s({"1"});
  s.run.ELENABLE = 1;
  s.run.FLOATINGNUMBER = 10;
  s.run.FLOATINGBEGIN = create_array(10);
  s.run.FLOATINGEND = create_array(10);
  for (int k = 1; k <= 10; ++k) {
    s.run.FLOATINGBEGIN(k) = 0.02 * k;
    s.run.FLOATINGEND(k) = -0.5 * k;
  }
  menu_head(s.run);
  std::vector<std::string> physical = listing_physical_head();
  physical.back() = " (9) " "          1" " - floating electrodes: 1 - Enabled, 0 - Disabled";
  physical.push_back("          " "        10" " - number of floating electrodes");
  for (int k = 1; k <= 10; ++k) {
    const std::string digit = k < 10 ? std::to_string(k) : "*";
    physical.push_back("         a" + digit + ") " + format_ES(0.02 * k, 11, 4) +
                       " - radial coordinate of beginning of floating electrode number " + digit);
    physical.push_back("         b" + digit + ") " + format_ES(-0.5 * k, 11, 4) +
                       " - radial coordinate of ending of floating electrode " + digit);
  }
  // The first pair is checked literally, so an error in how the expected rows are built cannot
  // hide an error in the listing.
  EXPECT_EQ(physical[11], "         a1)  2.0000E-02 - radial coordinate of beginning of floating "
                          "electrode number 1");
  EXPECT_EQ(physical[12], "         b1) -5.0000E-01 - radial coordinate of ending of floating "
                          "electrode 1");
  // At 88 columns the beginning record is still written as one record, not wrapped onto a second
  // line.
  EXPECT_EQ(physical[11].size(), 88u);  // one record, not wrapped
  EXPECT_EQ(s.transcript(),
            transcript_of(concat({physical, listing_constants(), listing_settings(),
                                  menu_records(), {"1"}})));
}

// Count and coordinate rows appear only when ELENABLE is exactly 1: a switch of 2 with a count of
// 3 adds nothing, and a switch of 1 with a count of 0 adds the count row alone.
TEST(Listing, FloatingRowsOnlyWithTheSwitchExactlyOne) {
  struct Case {
    std::int32_t elenable, count;
    std::vector<std::string> extra;
  };
  const std::vector<Case> cases = {
      {1, 0, {"                   0 - number of floating electrodes"}},
      {2, 3, {}},
      {0, 0, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.elenable);
    Listed s({"1"});
    s.run.ELENABLE = k.elenable;
    s.run.FLOATINGNUMBER = k.count;
    menu_head(s.run);
    std::vector<std::string> physical = listing_physical_head();
    physical.back() = write_fixed(
        Layout("(A5, I11, A)"), {std::string_view("(9) "), k.elenable,
                                 std::string_view(" - floating electrodes: 1 - Enabled, 0 - Disabled")});
    physical.insert(physical.end(), k.extra.begin(), k.extra.end());
    EXPECT_EQ(s.transcript(), transcript_of(concat({physical, listing_constants(),
                                                    listing_settings(), menu_records(), {"1"}})));
  }
}

// The minimum and maximum of displayed voltage are listed only when SCROLLING is 0; both 1 and 2
// hide them. UMIN of -150.5 appears as -1.5050E+02.
TEST(Listing, VoltageRangeOnlyWithoutAutoranging) {
  for (std::int32_t scrolling : {0, 1, 2}) {
    SCOPED_TRACE(scrolling);
    Listed s({"1"});
    s.run.SCROLLING = scrolling;
    s.run.UMIN = -150.5f;
    s.run.UMAX = 1.0e-3f;
    menu_head(s.run);
    std::vector<std::string> settings = listing_settings();
    settings.back() = " (10)" + format_I(scrolling, 11) +
                      " - autoranging of voltage displaying: 1 - Enabled, 0 - Disabled";
    if (scrolling == 0) {
      settings.push_back(" (-) " "-1.5050E+02" " - minimum of displayed voltage");
      settings.push_back(" (-) " " 1.0000E-03" " - maximum of displayed voltage");
    }
    EXPECT_EQ(s.transcript(), transcript_of(concat({listing_physical_head(), listing_constants(),
                                                    settings, menu_records(), {"1"}})));
  }
}

TEST(Listing, LongRecordsStayOneRecord) {
  Listed s({"1"});
  menu_head(s.run);
  const std::string row = " (7) " "          1"
                          " - electrodes current density displaying: 1 - Enabled, 0 - Disabled\n";
  // The row is searched for with a leading line end, so it must be found whole at the start of one
  // record.
  EXPECT_EQ(row.size(), 84u);  // 83 columns and the line end
  EXPECT_NE(s.transcript().find("\n" + row), std::string::npos);
}

// ---- the choice -------------------------------------------------------------

TEST(MenuChoice, WrongChoicesShowTheListingAgain) {
  // input_errors counts the leading typed lines that are refused; each refusal adds the line, "
  // Input error" and a blank record, and the whole listing is drawn again. Only 1 to 4 are
  // accepted: 0, 5, -1, 7 and 1e3 are not, while 2.7 is read as 2, "3 4" by its first field and
  // 4E0 as 4.
  struct Case {
    const char* name;
    std::vector<std::string> typed;
    std::int32_t choice;
    int input_errors;
  };
  const std::vector<Case> cases = {
      {"0", {"0", "2"}, 2, 1},
      {"5", {"5", "3"}, 3, 1},
      {"-1", {"-1", "4"}, 4, 1},
      {"2.7 is 2", {"2.7"}, 2, 0},
      {"3 4 is 3", {"3 4"}, 3, 0},
      {"4E0 is 4", {"4E0"}, 4, 0},
      {"a slash before any choice", {"/", "1"}, 1, 1},
      {"several wrong", {"7", "0", "1e3", "1"}, 1, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Listed s(k.typed);
    EXPECT_EQ(menu_head(s.run), k.choice);
    EXPECT_EQ(s.run.MODE, k.choice);
    std::vector<std::string> expected;
    for (int i = 0; i < k.input_errors; ++i) {
      expected = concat({expected, default_menu_pass(), {k.typed[static_cast<std::size_t>(i)]},
                         {" Input error", ""}});
    }
    // The accepted line is the one at index input_errors, typed after the last refused one, on a
    // final full pass.
    expected = concat({expected, default_menu_pass(),
                       {k.typed[static_cast<std::size_t>(k.input_errors)]}});
    EXPECT_EQ(s.transcript(), transcript_of(expected));
    EXPECT_TRUE(s.front_end.sleeps().empty());  // no pause after a wrong choice
  }
}

// Empty and blank lines are echoed but answered by nothing, so the same pass goes on reading; the
// slash then returns the MODE already set, 3, without a second listing.
TEST(MenuChoice, EmptyLinesArePassedOverAndASlashKeepsTheLastChoice) {
  Listed s({"", "  ", "/"});
  s.run.MODE = 3;  // an earlier choice of this run
  EXPECT_EQ(menu_head(s.run), 3);
  EXPECT_EQ(s.transcript(), transcript_of(concat({default_menu_pass(), {"", "  ", "/"}})));
}

// A word that cannot be read as a number is not an input error shown again but failure 59, thrown
// out of menu_head.
TEST(MenuChoice, AnAnswerThatIsNoNumberIsTheSyntaxFailure) {
  Listed s({"two"});
  try {
    menu_head(s.run);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), 59);
  }
}

// Five leftover records and two refused choices before the accepted one: if any pass did not clear
// the window, text_row would be past the rows of one pass and its typed line.
TEST(MenuChoice, EveryPassStartsOnAClearedWindow) {
  // Tall enough that the console never scrolls.
  ScriptedFrontEnd front_end({"0", "9", "1"});
  Window window(1024, 4000);
  window.set_front_end(&front_end);
  mardovex::Run run(window);
  set_default_values(run);
  for (int i = 0; i < 5; ++i) window.put_record("left over");
  menu_head(run);
  // The last pass only: its records and the typed line, from row 1.
  const int rows_of_pass = static_cast<int>(default_menu_pass().size()) + 1;
  EXPECT_EQ(window.text_row(), rows_of_pass + 1);
}

}  // namespace
}  // namespace mardovex::testing
