// platform/gfx: the graphics layer in place of Direct3D 9 and D3DX, over OpenGL 3.3 core
// (libepoxy) on the SDL window of platform/os. Front header: everything the module offers.
//
// Device (namespace gfx; Direct3D's names without prefix, same arguments, HRESULT results):
//   types.h              formats, pools, usages, vertex formats, records (Light, Material,
//                        Viewport, PresentParameters, Caps, ...) and result codes
//   state_values.h       render, texture-stage and sampler state numbers and values (generated)
//   unknown.h            Unknown: AddRef/Release, deleted at zero; SafeRelease
//   direct3d.h           Direct3DCreate9 -> Direct3D: caps, format checks, CreateDevice
//   device.h             Device: clear/scene/present on an off-screen back buffer, resources,
//                        states with Direct3D's defaults, render targets, viewport, StretchRect,
//                        transforms/material/lights, FVF and declaration draws, hardware cursor
//   texture.h            BaseTexture, Texture, CubeTexture, VolumeTexture: levels, LockRect and
//                        LockBox with pitches, surfaces of levels and faces
//   surface.h            Surface: texture levels, back buffer, depth-stencil, plain memory
//   buffers.h            VertexBuffer, IndexBuffer: Lock/Unlock of ranges
//   vertex_declaration.h VertexDeclaration, FvfVertexSize, attribute locations for programs
//   query.h              Query: occlusion counts and events
//   formats.h            how each format is stored and which formats are substituted
//   draw_program.h       DrawProgram: a program (an effect's pass) that runs the draws in place
//                        of the built-in one while set with Device::SetDrawProgram
// Internal to the device: context.h (the shared OpenGL context), fixed_function.h (the built-in
// program), gl_units.h (texture units).
//
// D3DX part (math, image files, texture helpers): platform/gfx/d3dx.h. Notes: docs/platform-gfx.md.
// Meshes and animation (docs/meshes.md, docs/platform-gfx-animation.md):
//   xfile.h              the X-file reader into plain structures
//   mesh.h               meshes, progressive meshes, LoadMeshFromX, cloning, normals, tangents
//   mesh_hierarchy.h     Frame, MeshContainer, AllocateHierarchy, LoadMeshHierarchyFromX,
//                        FrameDestroy, FrameFind
//   skin_info.h          SkinInfo: bones, offsets, influences; ConvertToIndexedBlendedMesh and
//                        the bone combination table
//   animation_set.h      AnimationSet: keyed scale, rotation and translation per frame name
//   animation_controller.h AnimationController: outputs, registered sets, blended tracks
#pragma once

#include "platform/gfx/buffers.h"
#include "platform/gfx/d3dx.h"
#include "platform/gfx/device.h"
#include "platform/gfx/direct3d.h"
#include "platform/gfx/draw_program.h"
#include "platform/gfx/math.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/mesh_hierarchy.h"
#include "platform/gfx/query.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"
#include "platform/gfx/types.h"
#include "platform/gfx/unknown.h"
#include "platform/gfx/vertex_declaration.h"
#include "platform/gfx/xfile.h"
