// The three result files of "Output files": one parameter header, then the
// radius and one result per grid point.
#include <cstdint>
#include <string_view>

#include "calculation/dialogue.h"
#include "calculation/settings_records.h"
#include "calculation/stages.h"

namespace mardovex {

namespace {

// Writes the parameter block that heads each result file. It walks the same rows as the settings
// files, using the header's own labels and values.
void write_header(Run& run, const Layout& integer_line, const Layout& real_line,
                  const Layout& electrode_line) {
  FileUnit& f = run.file;
  f.write_free({std::string_view("Physical parameters that used in calculations:")});
  for (const SettingRecord& r : kPhysicalRecords) {
    if (!r.in_header) continue;
    // Only the mark -1.0 itself stands for a varying profile; any other
    // value, NaN included, is written as it is.
    if (r.kind == RecordKind::ProfileConstant && constant_of(run, r) == -1.0) {
      f.write_free({r.varying_header});
      continue;
    }
    // header_value replaces the variable where set. After set-up MAGNETICFIELD holds tesla, so
    // field_in_gauss returns the gauss figure kept from the read.
    const OutItem value = r.header_value ? OutItem(r.header_value(run)) : value_of(run, r);
    f.write_fixed(is_integer(r) ? integer_line : real_line, {value, header_text(r)});
  }
  // Each floating electrode gets its beginning and ending record, numbered from k = 1; with the
  // electrodes off the count is 0 and nothing is written.
  for (std::int32_t k = 1; k <= run.FLOATINGNUMBER; ++k) {
    for (const CoordinateRecord& c : kCoordinateRecords) {
      f.write_fixed(electrode_line, {(run.*c.list)(k), c.label, k});
    }
  }
}

enum class Result { Potential, RadialCurrent, CurrentDensity };

void write_file(Run& run, std::string_view name, std::string_view title, Result result) {
  // Built once and shared by all three files.
  static const Layout integer_line("(I11, A)");
  static const Layout real_line("(ES11.4, A)");
  static const Layout electrode_line("(ES11.4, A, I1)");
  static const Layout title_line("(A11, A)");
  static const Layout data_line("(ES11.4, A2, ES11.4)");
  FileUnit& f = run.file;
  f.open(kOutputFolder, name);
  write_header(run, integer_line, real_line, electrode_line);
  f.write_free({std::string_view(" ")});
  f.write_fixed(title_line, {std::string_view("radius    "), title});
  // Widened before adding 1, so an N at the int32 maximum cannot overflow. K runs from 1 to N+1,
  // one line per grid point.
  const std::int64_t last = static_cast<std::int64_t>(run.N) + 1;
  for (std::int64_t K = 1; K <= last; ++K) {
    double value = 0.0;
    switch (result) {
      case Result::Potential: value = run.UPLASMA(K); break;
      // The radial current is the stored current scaled point by point by CONST1.
      case Result::RadialCurrent: value = run.CURRENT(K) * run.CONST1(K); break;
      case Result::CurrentDensity: value = run.CURRENTDEN(K); break;
    }
    f.write_fixed(data_line, {run.R(K), std::string_view("  "), value});
  }
  f.close();
}

}  // namespace

// All three files go through the one file unit, each opened and closed before the next.
void write_result_files(Run& run) {
  write_file(run, "Plasma potential.txt", "  plasma potential", Result::Potential);
  write_file(run, "Radial current.txt", "  radial current", Result::RadialCurrent);
  write_file(run, "Electrodes current density.txt", "  radial current density",
             Result::CurrentDensity);
}

}  // namespace mardovex
