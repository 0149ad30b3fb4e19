/*
 * Holds the GLSL as three vertex and fragment pairs: meshes placed and lit per instance, quads
 * coloured per vertex, and a gradient over the screen. Within a pair the outputs and inputs must
 * agree in name, type and flatness, so an edit to one stage needs its match in the other.
 * Attribute locations are fixed in the text, and the C++ side has to feed the same numbers. A
 * literal with its own #version begins with it right after the bracket, because GLSL ES allows
 * nothing ahead of that line, not even a line break.
 */
#include "Shaders.h"

namespace engine::render::shaders {

// The columns are rebuilt from xyz with w set to 0, or the translation packed there would leak
// into the matrix's bottom row. With w values of 5, 0 and -3 a vertex at the origin lands at (5,
// 0, -3). The normal keeps the length its matrix gives it, since the fragment stage divides that
// out, so it must not be zero; uToLight is not normalised there and has to arrive at unit length.
// For the fog, a uFog of (0.025, -0.25) starts at distance 10, is half at 30 and full at 50.
const char* const MESH_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
// The model matrix's columns 0 to 2 with its translation in their w; the normal matrix's
// columns with the emission in their w.
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iNormal0;
layout(location = 6) in vec4 iNormal1;
layout(location = 7) in vec4 iNormal2;
layout(location = 8) in vec4 iColor;

uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uAmbient;

// From the surface to the eye: linear across a triangle, so interpolated instead of worked
// out again at every pixel.
out vec3 vToEye;
out vec3 vNormal;
// An instance's own, the same at every vertex: flat, so no fragment interpolates them.
flat out vec4 vColor;
flat out vec3 vAmbientColor;
flat out vec3 vEmission;

void main() {
    mat4 model = mat4(vec4(iModel0.xyz, 0.0), vec4(iModel1.xyz, 0.0), vec4(iModel2.xyz, 0.0),
                      vec4(iModel0.w, iModel1.w, iModel2.w, 1.0));
    vec4 world = model * vec4(aPosition, 1.0);
    vToEye = uCameraPosition - world.xyz;
    vNormal = mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz) * aNormal;
    vColor = iColor;
    vAmbientColor = iColor.rgb * uAmbient;
    vEmission = vec3(iNormal0.w, iNormal1.w, iNormal2.w);
    gl_Position = uViewProjection * world;
}
)";

// Every product here runs at every pixel of every mesh on a software rasteriser, so the
// shading is written out to the fewest: vectors are never scaled to unit length, the inverse
// lengths scale the dot products they enter instead, and colour sums share their factors.
const char* const MESH_FRAGMENT = R"(#version 300 es
precision highp float;

in vec3 vToEye;
in vec3 vNormal;
flat in vec4 vColor;
flat in vec3 vAmbientColor;
flat in vec3 vEmission;

uniform vec3 uToLight;          // towards the light: the way it travels, reversed
uniform vec3 uLightColor;       // colour times intensity
uniform vec3 uFogColor;
uniform vec2 uFog;              // the fog is distance * x + y (both 0 without fog), clamped

out vec4 fragColor;

void main() {
    // The normal's inverse length, turned round on the back of a two-sided mesh.
    float inverseLength = inversesqrt(dot(vNormal, vNormal));
    if (!gl_FrontFacing) inverseLength = -inverseLength;
    // One inverse square root gives both the distance and the direction to the eye.
    float distance2 = dot(vToEye, vToEye);
    float inverseDistance = inversesqrt(max(distance2, 1e-8));
    float distance = distance2 * inverseDistance;

    float ndl = dot(vNormal, uToLight) * inverseLength;
    float ndv = dot(vNormal, vToEye) * (inverseLength * inverseDistance);
    // A soft two-band diffuse keeps shapes readable with the flat colours of a cartoon.
    float diffuse = mix(max(ndl, 0.0), smoothstep(0.0, 0.35, ndl), 0.45);
    // Powers by multiplication: a software rasteriser's pow() is an exp2 and a log2 a pixel.
    float facing = 1.0 - max(ndv, 0.0);
    // The halfway vector of two unit vectors v and l is (v + l) / sqrt(2 + 2 v.l), so its dot
    // with the normal needs neither it nor its length.
    float vdl = dot(vToEye, uToLight) * inverseDistance;
    float nh = max((ndv + ndl) * inversesqrt(max(2.0 + 2.0 * vdl, 1e-8)), 0.0);
    float p = nh * nh * nh;  // to the 3rd, then squared four times: the 48th
    p *= p;
    p *= p;
    p *= p;
    p *= p;
    // The rim and the specular highlight, both at 0.18 of the light.
    float glow = (facing * facing * facing + p * step(0.0, ndl)) * 0.18;

    // Sky-lit from above, a little darker from below.
    float sky = 0.8 + 0.2 * vNormal.y * inverseLength;
    vec3 colour = vAmbientColor * sky + vEmission + uLightColor * (vColor.rgb * diffuse + glow);
    float fog = clamp(distance * uFog.x + uFog.y, 0.0, 1.0);
    colour = mix(colour, uFogColor, fog);
    fragColor = vec4(colour, vColor.a);
}
)";

// No model matrix is applied, so corners must already be in the space uViewProjection maps from.
// Location 1 is a two-part texture coordinate here but a normal in the mesh shader, so the two
// need different vertex layouts.
const char* const BATCH_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

uniform mat4 uViewProjection;

out vec2 vUv;
out vec4 vColor;

void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The caller must put the #version line and a definition of MODE in front, as GLSL ES does not
// take an undefined name in #if for 0. Mode 2 keeps full alpha out to 0.35 of the quad's
// half-width, has half left at 0.675 and none from 1.0 on, so the corners stay clear.
const char* const BATCH_FRAGMENT = R"(
precision mediump float;

in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;

out vec4 fragColor;

void main() {
    vec4 c = vColor;
#if MODE == 1
    c *= texture(uTexture, vUv);
#elif MODE == 2
    float r = length(vUv * 2.0 - 1.0);
    c.a *= 1.0 - smoothstep(0.35, 1.0, r);
#endif
    // No discard of the clear fragments: every batch draws blended without writing depth, so
    // they change nothing, and a shader that may discard is drawn by a slower path of a
    // software rasteriser (6 % more CPU a level frame on one llvmpipe thread).
    fragColor = c;
}
)";

// Needs a draw of three vertices and no attributes. Indices 0, 1 and 2 give (-1, -1), (3, -1) and
// (-1, 3), which covers the screen without a diagonal seam. Depth lands on the far plane, so a
// depth test against a buffer cleared to 1 must accept equal values.
const char* const SKY_VERTEX = R"(#version 300 es
out float vHeight;
void main() {
    // One triangle over the whole screen, from its vertex index alone.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The smoothstep flattens the gradient near both edges: a quarter of the way up, the mix is about
// 0.16 of the top colour rather than 0.25.
const char* const SKY_FRAGMENT = R"(#version 300 es
precision mediump float;
in float vHeight;
uniform vec3 uBottom;
uniform vec3 uTop;
out vec4 fragColor;
void main() {
    float t = smoothstep(0.0, 1.0, clamp(vHeight, 0.0, 1.0));
    fragColor = vec4(mix(uBottom, uTop, t), 1.0);
}
)";

}  // namespace engine::render::shaders
