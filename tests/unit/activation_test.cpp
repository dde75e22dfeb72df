// Activation: filling the picture table, the first frame, event processing
// while the pictures load, and the start values.
#include <string>
#include <vector>

#include "tests/unit/window_fixture.h"

namespace {

using ActivationTest = WindowFixture;

// With one pass run, image 1 is followed straight by show 0. Then each of images 2 to 19 is
// followed by one round of events, 18 in all.
TEST_F(ActivationTest, ShowsFirstFrameAtOnceAndProcessesEventsAfterEachFurtherPicture) {
  Run(1);
  std::vector<std::string> expected = {"image 1", "show 0"};
  for (int number = 2; number <= 19; ++number) {
    expected.push_back("image " + std::to_string(number));
    expected.emplace_back("events");
  }
  // The first pass: the picture, the delay, then events once more.
  expected.insert(expected.end(), {"show 1", "loop", "events"});
  EXPECT_EQ(rt.log, expected);
}

// Table entry i belongs to control Image(i + 1), so entries 0 to 18 cover Image1 to Image19.
TEST_F(ActivationTest, EveryEntrySharesThePictureOfItsImageControl) {
  Run(0);
  for (int i = 0; i < 19; ++i) {
    EXPECT_EQ(PictureTableProbe::Entry(w, i), rt.Image(i + 1)->picture()) << "pics(" << i << ")";
  }
}

TEST_F(ActivationTest, StartValuesComeAfterLoadingWithTheirTypes) {
  // The hook at AfterPass(0) must still see n and k Empty, so the start values are set only after
  // that point.
  rt.At(AfterPass(0), [this] {
    EXPECT_EQ(w.n, kEmpty);
    EXPECT_EQ(w.k, kEmpty);
  });
  Run(1);
  EXPECT_EQ(w.n, I16(1));
  // 1000000 is beyond 16 bits, so k starts as a Long.
  EXPECT_EQ(w.k, I32(1000000));
  EXPECT_EQ(w.hl, I16(0));
  EXPECT_EQ(w.updo, I16(1));
  EXPECT_EQ(w.v1, I16(17));
  EXPECT_EQ(w.v2, I16(18));
  EXPECT_EQ(w.l, I16(1));
  for (const auto* untouched :
       {&w.m, &w.mm, &w.rrr, &w.nm, &w.n1, &w.mm1, &w.m1, &w.yyy, &w.nn, &w.st, &w.ke, &w.ke1, &w.nmm}) {
    EXPECT_EQ(*untouched, kEmpty);
  }
}

// When Image7 fails, entries 0 to 5 (Image1 to Image6) are filled. Events ran after images 2 to 6
// only, just frame 0 was shown, and no start value was set.
TEST_F(ActivationTest, ImageThatCannotGiveItsPictureEndsActivationThere) {
  rt.failing_image = 7;
  try {
    w.OnActivate();
    FAIL() << "activation went on";
  } catch (const form::RuntimeError& error) {
    EXPECT_EQ(error.code(), form::ErrorCode::kBadPicture);
  }
  for (int i = 0; i <= 5; ++i) EXPECT_NE(PictureTableProbe::Entry(w, i), nullptr) << i;
  for (int i = 6; i <= 18; ++i) EXPECT_EQ(PictureTableProbe::Entry(w, i), nullptr) << i;
  EXPECT_EQ(rt.event_processing_calls, 5);
  EXPECT_EQ(rt.shown, std::vector<int>{0});
  EXPECT_EQ(w.n, kEmpty);
  EXPECT_EQ(w.k, kEmpty);
  EXPECT_EQ(w.v2, kEmpty);
}

// A failed status on the first picture raises the error before any event processing.
TEST_F(ActivationTest, FailureStatusOfTheFirstPictureIsARuntimeError) {
  rt.set_picture_status = form::Status::kFailed;
  try {
    w.OnActivate();
    FAIL() << "activation went on";
  } catch (const form::RuntimeError& error) {
    EXPECT_EQ(error.code(), form::ErrorCode::kOperationFailed);
  }
  EXPECT_EQ(rt.event_processing_calls, 0);
}

}  // namespace
