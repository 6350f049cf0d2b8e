// Queries: occlusion (samples that passed between Issue(D3DISSUE_BEGIN) and
// Issue(D3DISSUE_END)) and event (the work issued so far has finished).
#pragma once

#include <epoxy/gl.h>

#include "platform/gfx/types.h"
#include "platform/gfx/unknown.h"

namespace gfx {

class Context;

class Query : public Unknown {
public:
    // Null for a query type the device does not have.
    static Query* Create(Context* context, D3DQUERYTYPE type);

    D3DQUERYTYPE GetType() const { return type_; }
    DWORD GetDataSize() const { return sizeof(DWORD); }
    HRESULT Issue(DWORD flags);
    // S_OK with the result written (a DWORD: samples counted, or TRUE for an event), S_FALSE
    // while the result is not ready, D3DERR_INVALIDCALL for a query never ended or a short buffer.
    HRESULT GetData(void* data, DWORD size, DWORD flags);

private:
    Query(Context* context, D3DQUERYTYPE type);
    ~Query() override;

    Context* context_;
    D3DQUERYTYPE type_;
    GLuint name_ = 0;
    GLsync fence_ = nullptr;
    bool running_ = false;
    bool ended_ = false;
};

}  // namespace gfx
