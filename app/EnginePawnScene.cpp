// The pawns in the frame: which are in view and which near the player, what the effects read of
// them, the colour draw that asks an occlusion query whether each pawn was seen, and their draws
// into the shadow maps.
#include <new>

#include "app/Engine.h"
#include "engine/render/Effect.h"
#include "engine/render/GraphicsDevice.h"
#include "gameplay/pawns/Pawn.h"

namespace {

// The samples that passed while the query ran; a query in error counts none. The wait stalls
// until the device has drawn what the query covers.
DWORD SamplesPassed(gfx::Query& query) {
    DWORD samples = 0;
    HRESULT hr;
    while ((hr = query.GetData(&samples, sizeof(samples), gfx::D3DGETDATA_FLUSH)) == S_FALSE) {
    }
    return hr == S_OK ? samples : 0;
}

}  // namespace

// Every pawn may be in view at once: each list holds MAXPAWNS pawns and its end mark.
bool Engine::CreatePawnVisibility() {
    const size_t room = static_cast<size_t>(maxPawns > 0 ? maxPawns : 0) + 1;
    try {
        visiblePawns.reserve(room);
        nearPawns.reserve(room);
        pawnInputs.reserve(room);
    } catch (const std::bad_alloc&) {
        return false;
    }
    visiblePawns.assign(1, -1);
    nearPawns.assign(1, -1);
    return true;
}

void Engine::DeletePawnVisibility() {
    visiblePawns = {};
    nearPawns = {};
    pawnInputs = {};
    effectInputs.pawns = nullptr;
    effectInputs.pawnCount = 0;
}

void Engine::ForgetPawnVisibility() {
    if (!visiblePawns.empty()) visiblePawns.assign(1, -1);
    if (!nearPawns.empty()) nearPawns.assign(1, -1);
    pawnInputs.clear();
    effectInputs.pawns = nullptr;
    effectInputs.pawnCount = 0;
}

// In view: the pawn's sphere, doubled, meets the frustum. Near: its position within the sun's
// height, less half its radius, of the player's sphere. The pawns have moved for this frame, so
// the effects' pawn inputs are taken here too.
void Engine::UpdatePawnVisibility() {
    const gfx::Vector3& player = effectInputs.playerPosition;
    const float playerRadius = effectInputs.playerRadius;
    const float reach = sun[1];
    visiblePawns.clear();
    nearPawns.clear();
    for (int i = 0; pawns && i < pawnCount; ++i) {
        const Pawn& pawn = pawns[i];
        const BoundingVolume& volume = pawn.bounds;
        if (SphereInFrustum(volume.worldCentre.x, volume.worldCentre.y, volume.worldCentre.z, 2.0f * volume.radius))
            visiblePawns.push_back(i);
        const gfx::Vector3 at = pawn.GetPosition();
        if (SpheresTouch(player.x, player.y, player.z, playerRadius, at.x, at.y, at.z, reach - volume.radius / 2.0f))
            nearPawns.push_back(i);
    }
    visiblePawns.push_back(-1);
    nearPawns.push_back(-1);
    FillPawnEffectInputs();
}

// Each loaded pawn's place, size and cloth, indexed as the pawns are.
void Engine::FillPawnEffectInputs() {
    const size_t count = pawns && pawnCount > 0 ? static_cast<size_t>(pawnCount) : 0;
    pawnInputs.resize(count);
    for (size_t i = 0; i < count; ++i) pawns[i].FillEffectInput(pawnInputs[i]);
    effectInputs.pawns = count > 0 ? pawnInputs.data() : nullptr;
    effectInputs.pawnCount = static_cast<int>(count);
}

// The main scene draws the visible pawns with the pawn effect, one occlusion query around each:
// a pawn whose draw passed no sample (hidden behind the scene drawn before it) is not seen by the
// player this frame. The shadow passes draw the near pawns inside the pass PreRender began.
void Engine::RenderPawnOcclusion() {
    if (renderMode) {
        for (const int index : nearPawns) {
            if (index < 0) break;
            if (Pawn* pawn = GetPawn(index)) pawn->Render(1);
        }
        return;
    }
    Effect* effect = GetEffect(pawnEffect);
    if (!effect || !effect->GetEffect() || visiblePawns.empty() || visiblePawns[0] < 0) return;
    const UINT passes = effect->BeginSkinnedPass();
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    gfx::Query* query = nullptr;
    if (device && FAILED(device->CreateQuery(gfx::D3DQUERYTYPE_OCCLUSION, &query))) query = nullptr;
    for (const int index : visiblePawns) {
        if (index < 0) break;
        Pawn* pawn = GetPawn(index);
        if (!pawn) continue;
        currentPawn = index;
        if (query) query->Issue(gfx::D3DISSUE_BEGIN);
        for (UINT pass = 0; pass < passes; ++pass) {
            effect->GetEffect()->Pass(pass);
            pawn->Render(0);
        }
        if (query) query->Issue(gfx::D3DISSUE_END);
        const bool seen = query && SamplesPassed(*query) > 0;
        pawn->seenByPlayer = seen;
        if (pawn->GetAI()) pawn->GetAI()->SetOnScreen(seen);
    }
    effect->GetEffect()->End();
    gfx::SafeRelease(query);
}
