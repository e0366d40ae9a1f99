#pragma once
// A small survey project as SQL text, in each form the readers read: Access schemas 0, 1 and 2 and the
// server's YS_ tables, plus the project as the readers must deliver it.
//
// Project 7 (a second project, 8, shares table rows and borehole names and must never leak in):
// - strata 1-0-0 素填土, 2-1-(NULL) 粉质黏土 and 10-0-0 中风化砂岩; the last has no parameter rows, one
//   parameter of the first is stored as the text "未测", and the parameter rows of the second store their
//   sub-sub number as NULL. Schema 2 writes the numbers as texts, so "10" sorts between "1" and "2".
// - the axis-order switch is on: ZKX and ZKY hold the plan coordinates exchanged.
// - ZK1: three layers, two water rows (1.2 is taken), two soil samples (one without density), a
//   liquefaction index 3.2;
// - ZK'2 (a quote in its name): a layer row naming the unknown stratum 5-0-0 between known ones, no water
//   row, a liquefaction row without index but graded "不液化", and (schema 2) a rock sample;
// - 北ZK3 (a GBK name): only rows thinner than 0.01, so it is not imported.
// Options add a sub-sub stratum 2-1-1 with a ZK1 layer, or drop the unknown layer row.

#include <string>

namespace surveytest {

enum Form { kSchema0 = 0, kSchema1 = 1, kSchema2 = 2, kServer = 3 };

struct Options {
  bool unmatchedLayer = true;  ///< ZK'2 has the row naming stratum 5-0-0
  bool subSubStratum = false;  ///< stratum 2-1-1 with its own parameter and a ZK1 layer
};

/// The project id the fixture's readers are asked for.
constexpr long kProject = 7;
/// The minimum layer thickness the imports use.
constexpr double kMinThick = 0.01;

inline const char* FormName(Form form) {
  switch (form) {
    case kSchema0: return "Schema0";
    case kSchema1: return "Schema1";
    case kSchema2: return "Schema2";
    default: return "Server";
  }
}

/// The SQL text (GBK literals) of the fixture in `form`, as one transaction.
std::string SurveySql(Form form, const Options& options = Options());

}  // namespace surveytest
