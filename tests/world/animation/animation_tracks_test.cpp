// A pawn's track operations on a controller of three tracks.
#include <gtest/gtest.h>

#include "world/animation/AnimationTracks.h"

namespace {

class AnimationTracksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The controller is made with three tracks, so tracks 0 to 2 exist and 3 is the first
        // outside it; if it cannot be made, the test stops before any track is used.
        ASSERT_EQ(gfx::CreateAnimationController(4, 4, 3, 0, &tracks.controller), gfx::D3D_OK);
    }
    // Reads the controller's own description of a track, so the tests check what the controller
    // holds and not what AnimationTracks remembers. A failed read is recorded and a zeroed
    // description is returned.
    gfx::TrackDesc Track(UINT index) const {
        gfx::TrackDesc desc{};
        EXPECT_EQ(tracks.controller->GetTrackDesc(index, &desc), gfx::D3D_OK);
        return desc;
    }

    AnimationTracks tracks;
};

TEST_F(AnimationTracksTest, TheTrackLastSetIsTheOneDisabledAndSurvivesDisablingAll) {
    tracks.SetTrackState(2, 0.5f, 1.5f, true);
    EXPECT_EQ(tracks.GetCurrentTrack(), 2);
    const gfx::TrackDesc set = Track(2);
    EXPECT_EQ(set.Weight, 0.5f);
    EXPECT_EQ(set.Speed, 1.5f);
    EXPECT_TRUE(set.Enable);

    tracks.DisableTrack(tracks.GetCurrentTrack());
    EXPECT_FALSE(Track(2).Enable);

    // Tracks 0 and 1 are set after 2, so the current track moves to 1, the last one set.
    tracks.SetTrackState(0, 1.0f, 1.0f, true);
    tracks.SetTrackState(1, 1.0f, 1.0f, true);
    tracks.DisableAllTracks();
    for (UINT t = 0; t < 3; ++t) EXPECT_FALSE(Track(t).Enable) << t;
    // DisableAllTracks clears Enable on each of the three tracks but leaves the current track at
    // 1.
    EXPECT_EQ(tracks.GetCurrentTrack(), 1);
}

TEST_F(AnimationTracksTest, TracksOutsideTheControllerChangeNothing) {
    tracks.SetTrackState(0, 0.25f, 2.0f, true);
    // Here 3 and 100 lie past the last track and -1 lies below the first. Neither call may move
    // the current track off 0 or change track 0's weight and enable.
    for (int track : {3, 100, -1}) {
        EXPECT_FALSE(tracks.HasTrack(track));
        tracks.SetTrackState(track, 9.0f, 9.0f, true);
        tracks.DisableTrack(track);
        EXPECT_EQ(tracks.GetCurrentTrack(), 0) << track;
    }
    const gfx::TrackDesc kept = Track(0);
    EXPECT_EQ(kept.Weight, 0.25f);
    EXPECT_TRUE(kept.Enable);
    // Track 1 was never set, so it still reads as disabled after the outside calls.
    EXPECT_FALSE(Track(1).Enable);
}

// With no controller created, each call does nothing, and the current track stays 0 even after
// SetTrackState(1).
TEST(AnimationTracksWithoutController, DoNothing) {
    AnimationTracks tracks;
    tracks.SetTrackState(1, 1.0f, 1.0f, true);
    tracks.DisableTrack(1);
    tracks.DisableAllTracks();
    EXPECT_EQ(tracks.GetCurrentTrack(), 0);
}

}  // namespace
