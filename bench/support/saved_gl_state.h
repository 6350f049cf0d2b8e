// What a raw OpenGL side changes of the device's GL state while it draws in the device's context,
// saved when made and put back when destroyed: the program, vertex array, texture and sampler
// bindings of units 0 and 1, the active unit, blend, depth and cull states.
#pragma once

#include <epoxy/gl.h>

namespace bench {

class SavedGlState {
public:
    SavedGlState() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &array_);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit_);
        for (GLuint u = 0; u < kUnits; ++u) {
            glActiveTexture(GL_TEXTURE0 + u);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &textures_[u]);
            glGetIntegerv(GL_SAMPLER_BINDING, &samplers_[u]);
        }
        glActiveTexture(static_cast<GLenum>(unit_));
        blend_ = glIsEnabled(GL_BLEND);
        depthTest_ = glIsEnabled(GL_DEPTH_TEST);
        cull_ = glIsEnabled(GL_CULL_FACE);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask_);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendFactors_[0]);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendFactors_[1]);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendFactors_[2]);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendFactors_[3]);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunction_);
    }

    ~SavedGlState() {
        glUseProgram(static_cast<GLuint>(program_));
        glBindVertexArray(static_cast<GLuint>(array_));
        for (GLuint u = 0; u < kUnits; ++u) {
            glActiveTexture(GL_TEXTURE0 + u);
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textures_[u]));
            glBindSampler(u, static_cast<GLuint>(samplers_[u]));
        }
        glActiveTexture(static_cast<GLenum>(unit_));
        (blend_ ? glEnable : glDisable)(GL_BLEND);
        (depthTest_ ? glEnable : glDisable)(GL_DEPTH_TEST);
        (cull_ ? glEnable : glDisable)(GL_CULL_FACE);
        glDepthMask(depthMask_);
        glBlendFuncSeparate(static_cast<GLenum>(blendFactors_[0]), static_cast<GLenum>(blendFactors_[1]),
                            static_cast<GLenum>(blendFactors_[2]), static_cast<GLenum>(blendFactors_[3]));
        glDepthFunc(static_cast<GLenum>(depthFunction_));
    }

    SavedGlState(const SavedGlState&) = delete;
    SavedGlState& operator=(const SavedGlState&) = delete;

private:
    static constexpr GLuint kUnits = 2;
    GLint program_ = 0, array_ = 0, unit_ = 0, textures_[kUnits] = {}, samplers_[kUnits] = {};
    GLboolean blend_ = GL_FALSE, depthTest_ = GL_FALSE, cull_ = GL_FALSE, depthMask_ = GL_TRUE;
    GLint blendFactors_[4] = {}, depthFunction_ = 0;
};

}  // namespace bench
