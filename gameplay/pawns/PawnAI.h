// A pawn's small sensing AI: once an update it finds, of its current point and that point's next
// and previous, the one nearest the player, and senses the player by sight (a sphere ahead of the
// pawn), hearing (a sphere around it) and an alert radius. Any sense sets the alert flag, which only
// scripts clear. Scripts configure it ("CreateAI") and read and write its state.
#pragma once

#include "platform/gfx/math.h"

class Actor;
class PointManager;

class PawnAI {
public:
    PawnAI() = default;
    virtual ~PawnAI();
    PawnAI(const PawnAI&) = delete;
    PawnAI& operator=(const PawnAI&) = delete;

    // Stores the values and clears the AI state, alert, alerted-by-pawn and heard. The view values
    // are kept and read by nothing; the third argument is ignored.
    bool Configure(float alertRadius, int currentPoint, int ignored, float sightRadius, float hearingRadius,
                   int pawnIndex, float viewFar, float viewNear, float viewField);
    // Senses the player from the pawn. Without a player nothing changes.
    void Update(const Actor& pawn, bool seenByPlayer, const Actor* player, const PointManager* points);

    void SetAlert(bool on) { alert = on; }
    float GetHearingRadius() const { return hearingRadius; }
    void SetOnScreen(bool on) { onScreen = on; }

    float alertRadius = 0.0f;
    int currentPoint = -1;
    int nextPoint = -1;  // read by "faceNextPoint"; nothing writes it
    int closestPoint = -1;
    int state = 0;
    float sightRadius = 0.0f;
    float hearingRadius = 0.0f;
    int pawnIndex = -1;
    float viewFar = 0.0f;
    float viewNear = 0.0f;
    float viewField = 0.0f;
    float playerDistance = 0.0f;  // squared
    bool playerSeen = false;
    bool onScreen = false;
    bool heard = false;
    bool alert = false;
    bool alertedByPawn = false;
    gfx::Vector3 lastKnownPlayerPosition{0.0f, 0.0f, 0.0f};

private:
    void FindClosestPoint(const gfx::Vector3& player, const PointManager* points);
};
