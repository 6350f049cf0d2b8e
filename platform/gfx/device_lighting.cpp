// Transforms, material and lights of the built-in fixed-function program.
#include "platform/gfx/device.h"
#include "platform/gfx/fixed_function.h"

namespace gfx {

// The matrix is passed as a plain float array. The fixed-function program decides which transform
// states it accepts.
HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const Matrix* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    return fixedFunction_->SetTransform(state, reinterpret_cast<const float*>(matrix))
               ? D3D_OK
               : D3DERR_INVALIDCALL;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, Matrix* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    return fixedFunction_->GetTransform(state, reinterpret_cast<float*>(matrix))
               ? D3D_OK
               : D3DERR_INVALIDCALL;
}

HRESULT Device::SetMaterial(const Material* material) {
    if (!material) return D3DERR_INVALIDCALL;
    fixedFunction_->SetMaterial(*material);
    return D3D_OK;
}

HRESULT Device::GetMaterial(Material* material) {
    if (!material) return D3DERR_INVALIDCALL;
    *material = fixedFunction_->GetMaterial();
    return D3D_OK;
}

// The index limit and the range of light types are checked here, before the fixed-function program
// stores the light.
HRESULT Device::SetLight(DWORD index, const Light* light) {
    if (!light || index >= kLightIndexLimit || light->Type < D3DLIGHT_POINT ||
        light->Type > D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    fixedFunction_->SetLight(index, *light);
    return D3D_OK;
}

// The index is checked only by the fixed-function program, which fails for a light it does not
// hold.
HRESULT Device::GetLight(DWORD index, Light* light) {
    if (!light) return D3DERR_INVALIDCALL;
    return fixedFunction_->GetLight(index, light) ? D3D_OK : D3DERR_INVALIDCALL;
}

// The index is bounded here, and the enable flag goes to the fixed-function program unchanged.
HRESULT Device::LightEnable(DWORD index, BOOL enable) {
    if (index >= kLightIndexLimit) return D3DERR_INVALIDCALL;
    fixedFunction_->LightEnable(index, enable);
    return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable) {
    if (!enable) return D3DERR_INVALIDCALL;
    return fixedFunction_->GetLightEnable(index, enable) ? D3D_OK : D3DERR_INVALIDCALL;
}

}  // namespace gfx
