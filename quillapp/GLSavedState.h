/*
 * Reads GL state when constructed and writes it back when destroyed, so an instance is meant to
 * span a draw as a local variable. The same context has to be current at both ends, with texture
 * unit 0 active at the end. Of the texture units, only unit 0's 2D texture and sampler are kept.
 */
#pragma once
#include <glad/gl.h>

// Everything a draw changes, put back afterwards: the renderers share the
// context with the render device's own state mirror.
struct GLSavedState {
    GLint program, vao, arrayBuffer, activeTexture, texture, sampler;
    GLboolean blend, depthTest, cullFace, scissorTest;
    GLint srcRGB, dstRGB, srcAlpha, dstAlpha, eqRGB, eqAlpha;

    GLSavedState() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        // Texture and sampler queries answer for the active unit, so the old unit is read first
        // and unit 0 selected before them.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        blend = glIsEnabled(GL_BLEND);
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        cullFace = glIsEnabled(GL_CULL_FACE);
        scissorTest = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_BLEND_SRC_RGB, &srcRGB);
        glGetIntegerv(GL_BLEND_DST_RGB, &dstRGB);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &eqRGB);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &eqAlpha);
    }
    ~GLSavedState() {
        glUseProgram(GLuint(program));
        glBindVertexArray(GLuint(vao));
        // The array buffer binding is not part of a vertex array, so it is restored on its own.
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
        glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        glBindSampler(0, GLuint(sampler));
        // Comes after the texture bind, which acts on the active unit.
        glActiveTexture(GLenum(activeTexture));
        auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        set(GL_BLEND, blend);
        set(GL_DEPTH_TEST, depthTest);
        set(GL_CULL_FACE, cullFace);
        set(GL_SCISSOR_TEST, scissorTest);
        glBlendFuncSeparate(GLenum(srcRGB), GLenum(dstRGB), GLenum(srcAlpha), GLenum(dstAlpha));
        glBlendEquationSeparate(GLenum(eqRGB), GLenum(eqAlpha));
    }
};
