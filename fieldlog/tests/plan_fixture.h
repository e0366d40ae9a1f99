#pragma once
// The plan view of Fieldlog over its plan store in the draft suites' command fixture (200 x 150 pixels,
// 1 pixel = 100 mm, plan (-2000, -2000) at the lower left), with a recording frame whose last command the test
// sets and the least node distance at 50 mm.

#include "draftkit/tests/command_fixture.h"
#include "fieldlog/fieldlog_view.h"
#include "fieldlog/survey_grid_data.h"

namespace plantest {

class PlanFrame : public viewtest::RecordingFrame {
 public:
  int GetLastCommand() const override { return last; }
  int last = -1;
};

class PlanTest : public cmdtest::CommandTest<CFieldlogView, CSurveyGridData, PlanFrame> {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    g_cTqProfile.m_nMinNodeDist = 50;
  }
};

}  // namespace plantest
