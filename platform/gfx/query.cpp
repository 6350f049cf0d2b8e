/*
 * Occlusion queries map to a GL query object counting samples passed, and event queries map to a
 * GL fence sync. Every GL call runs inside a ContextScope of the query's context, on which the
 * query holds a reference from construction to destruction. Issue begins or ends a range, or
 * places a fence, and sets ended_. GetData answers only after an end, and it polls without
 * blocking.
 */
#include "platform/gfx/query.h"

#include <cstring>

#include "platform/gfx/context.h"

namespace gfx {

Query* Query::Create(Context* context, D3DQUERYTYPE type) {
    // Only occlusion and event queries are supported; any other type gets null.
    if (!context || (type != D3DQUERYTYPE_OCCLUSION && type != D3DQUERYTYPE_EVENT))
        return nullptr;
    return new Query(context, type);
}

Query::Query(Context* context, D3DQUERYTYPE type) : context_(context), type_(type) {
    context_->AddRef();
    ContextScope scope(context_);
    // Event queries need no query object; their fence is made at Issue.
    if (scope.Ok() && type_ == D3DQUERYTYPE_OCCLUSION) glGenQueries(1, &name_);
}

Query::~Query() {
    {
        ContextScope scope(context_);
        if (scope.Ok()) {
            // A range still running is ended before its query is deleted.
            if (running_) glEndQuery(GL_SAMPLES_PASSED);
            if (name_) glDeleteQueries(1, &name_);
            if (fence_) glDeleteSync(fence_);
        }
    }
    context_->Release();
}

HRESULT Query::Issue(DWORD flags) {
    ContextScope scope(context_);
    if (!scope.Ok()) return D3DERR_INVALIDCALL;
    if (type_ == D3DQUERYTYPE_EVENT) {
        if (!(flags & D3DISSUE_END)) return D3DERR_INVALIDCALL;
        // A new END replaces the earlier fence, so GetData waits on the latest one.
        if (fence_) glDeleteSync(fence_);
        fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        ended_ = true;
        return D3D_OK;
    }
    if (flags & D3DISSUE_BEGIN) {
        // GL allows one active samples-passed query at a time, so a BEGIN while running closes the
        // earlier range first.
        if (running_) glEndQuery(GL_SAMPLES_PASSED);
        glBeginQuery(GL_SAMPLES_PASSED, name_);
        running_ = true;
        ended_ = false;
    }
    if (flags & D3DISSUE_END) {
        if (!running_) {  // an end without a begin counts an empty range
            glBeginQuery(GL_SAMPLES_PASSED, name_);
        }
        glEndQuery(GL_SAMPLES_PASSED);
        running_ = false;
        ended_ = true;
    }
    return D3D_OK;
}

HRESULT Query::GetData(void* data, DWORD size, DWORD flags) {
    if (!ended_ || (data && size < sizeof(DWORD))) return D3DERR_INVALIDCALL;
    ContextScope scope(context_);
    if (!scope.Ok()) return D3DERR_INVALIDCALL;
    DWORD result = 0;
    if (type_ == D3DQUERYTYPE_EVENT) {
        const GLenum state =
            glClientWaitSync(fence_, (flags & D3DGETDATA_FLUSH) ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, 0);
        if (state == GL_TIMEOUT_EXPIRED) return S_FALSE;
        result = TRUE;
    } else {
        GLuint available = 0;
        glGetQueryObjectuiv(name_, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) {
            // Flushing lets a later poll find the result ready.
            if (flags & D3DGETDATA_FLUSH) glFlush();
            return S_FALSE;
        }
        GLuint samples = 0;
        glGetQueryObjectuiv(name_, GL_QUERY_RESULT, &samples);
        result = samples;
    }
    // A null data pointer lets a caller ask only whether the result is ready.
    if (data) std::memcpy(data, &result, sizeof(result));
    return S_OK;
}

}  // namespace gfx
