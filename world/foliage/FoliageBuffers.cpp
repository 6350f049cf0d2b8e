/*
 * Makes the grass managers' write-only, default-pool vertex and index buffers and copies the given
 * items into the start of each. One Fill template locks the whole buffer, copies and unlocks.
 * Either maker gives null when the device is missing, the size is too small, creation fails or the
 * lock fails.
 */
#include "world/foliage/FoliageBuffers.h"

#include <cstring>

namespace {

template <typename Buffer, typename Item>
bool Fill(Buffer* buffer, const std::vector<Item>& items) {
    void* bytes = nullptr;
    // Offset and size 0 lock the entire buffer; a failed lock returns before Unlock, since nothing
    // is locked.
    if (FAILED(buffer->Lock(0, 0, &bytes, 0)) || !bytes) return false;
    if (!items.empty()) std::memcpy(bytes, items.data(), items.size() * sizeof(Item));
    buffer->Unlock();
    return true;
}

}  // namespace

gfx::VertexBuffer* CreateFoliageVertexBuffer(gfx::Device* device, UINT bytes,
                                             const std::vector<FoliageVertex>& vertices) {
    gfx::VertexBuffer* buffer = nullptr;
    // The size check keeps Fill's copy inside the buffer: 100 vertices need 3200 bytes, so asking
    // for 3199 gives null.
    if (!device || bytes < vertices.size() * sizeof(FoliageVertex) ||
        FAILED(device->CreateVertexBuffer(bytes, gfx::D3DUSAGE_WRITEONLY, kFoliageFvf, gfx::D3DPOOL_DEFAULT,
                                          &buffer, nullptr)) ||
        !buffer)
        return nullptr;
    if (!Fill(buffer, vertices)) gfx::SafeRelease(buffer);
    return buffer;
}

gfx::IndexBuffer* CreateFoliageIndexBuffer(gfx::Device* device, UINT bytes,
                                           const std::vector<uint16_t>& indices) {
    gfx::IndexBuffer* buffer = nullptr;
    if (!device || bytes < indices.size() * sizeof(uint16_t) ||
        FAILED(device->CreateIndexBuffer(bytes, gfx::D3DUSAGE_WRITEONLY, gfx::D3DFMT_INDEX16,
                                         gfx::D3DPOOL_DEFAULT, &buffer, nullptr)) ||
        !buffer)
        return nullptr;
    if (!Fill(buffer, indices)) gfx::SafeRelease(buffer);
    return buffer;
}
