/*
 * Holds the GLSL text of the renderer's passes: lit meshes, their shadow depth, the sky,
 * particles, and the flat interface with its panels, pictures and text. A vertex body hands its
 * results to a fragment body through out and in variables of the same name and type, so a change
 * on one side has to be made on the other. The quad vertex body declares the outputs that both the
 * panel and the picture fragment bodies read. Mesh and particle fragments work out fog with the
 * same formula, so particles fade at the same rate as the surfaces around them. No body carries a
 * version line, so a header has to be put in front before compiling.
 */
#pragma once
// The renderer's shader bodies (see shader.hpp for the header they are compiled with). Only GLSL ES
// 3.00 constructs: explicit attribute and output locations, texture(), fwidth(), gl_VertexID.
namespace engine::gl::shaders {

// --- surfaces ---------------------------------------------------------------------------------
// Every mesh is drawn instanced: per instance its model matrix, the matrix that takes its normals to
// the world, its colour and its surface (gloss, unlit); per vertex a colour of its own (white unless
// the mesh was merged from coloured parts). The three corners of a triangle always share their part's
// colour, so it is passed on flat: a software renderer then sets up one value a triangle instead of
// a gradient.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec2 iSurface;
layout(location = 11) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;
flat out vec2 vSurface;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vWorld = world.xyz;
    vNormal = n;
    vColor = iColor * aColor;
    vSurface = iSurface;
    gl_Position = uViewProjection * world;
}
)";

// The normal is normalised again because blending it across a triangle shortens it. Shadow
// strength only dims the direct light: at 0.55 a fully shadowed point keeps 1 - 0.55 = 0.45 of it,
// while the shine is multiplied by the shadow result itself and goes out entirely. Points outside
// the shadow map count as lit. Fog is squared to come in gently: with a range of 30 to 90, a
// distance of 60 gives 0.5 and so a quarter of the fog colour. The floor of 0.001 avoids dividing
// by zero when both ends of the range are equal.
inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in vec2 vSurface;
// From the world to the shadow map's texture coordinates and depth (0 to 1): the light's view is
// orthographic, so there is nothing to divide by.
uniform mat4 uShadowTexture;
uniform float uNormalOffset;
uniform vec3 uLightDirection;  // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
layout(location = 0) out vec4 outColor;

// Where the shadow map is looked up is worked out here rather than per vertex: a software renderer
// shades vertices on one thread and pixels on all of them.
float Sunlit(vec3 n) {
    // Looking the shadow up a little off the surface keeps a lit face from shadowing itself.
    vec3 p = (uShadowTexture * vec4(vWorld + n * uNormalOffset, 1.0)).xyz;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    // One filtered tap compares a 2 x 2 block and blends the results: a smooth edge at the cost of a
    // single lookup, which matters on a software renderer.
    return texture(uShadowMap, p);
}

void main() {
    vec3 color = vColor.rgb;
    // Built once more with UNLIT for batches of unlit surfaces alone: a software renderer runs every
    // branch of a shader for every pixel, taken or not, so leaving the light out is the only way
    // not to pay for it.
#ifndef UNLIT
    if (vSurface.y < 0.5) {
        vec3 n = normalize(vNormal);
        vec3 v = normalize(uCameraPosition - vWorld);
        float facing = max(dot(n, uLightDirection), 0.0);
        float sun = (facing > 0.0 && uShadowStrength > 0.0) ? Sunlit(n) : 1.0;
        float direct = facing * (1.0 - uShadowStrength * (1.0 - sun));
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        vec3 lit = vColor.rgb * (ambient + uLightColor * direct);
        if (vSurface.x > 0.0) {
            vec3 h = normalize(uLightDirection + v);
            float shine = pow(max(dot(n, h), 0.0), mix(12.0, 90.0, vSurface.x)) * vSurface.x * sun;
            lit += uLightColor * shine * 0.55;
        }
        // A faint light along the silhouettes sets shapes off from what lies behind them.
        float edge = 1.0 - max(dot(n, v), 0.0);
        lit += uAmbientSky * (edge * edge * edge * 0.10);
        color = lit;
    }
#endif
    float d = length(vWorld - uCameraPosition);
    float fog = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    color = mix(color, uFogColor, fog * fog);
    outColor = vec4(color, vColor.a);
}
)";

// Reads the position and model matrix from the same locations as the mesh vertex body and leaves
// out normals and colours, which depth doesn't need. Both bodies must place a vertex alike: moving
// vertices in one alone would part shadows from the shapes that cast them. This matrix ends in
// clip space, -1 to 1, while uShadowTexture in the mesh fragment ends in 0 to 1, so both have to
// describe the same view of the light, with clip 0 landing on 0.5.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

// Nothing is written here because the depth comes from gl_Position on its own. The empty body is
// still needed, as OpenGL ES doesn't link a drawing program without a fragment shader.
inline constexpr const char* kShadowFragment = R"(
void main() {}
)";

// --- sky ----------------------------------------------------------------------------------------
// One triangle over the whole screen on the far plane, coloured by the height of the view ray
// through each pixel.
inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Takes the pixel back to a world point on the far plane, divides by w to undo the perspective,
// and subtracts the camera position to get the view ray. The height is clamped before pow, which
// is undefined for a negative base. An exponent below 1 brings the top colour in early: a height
// of 0.1 already gives about 0.28 of it. Rays below the horizon take the fog colour, so fully
// fogged ground blends into them. The triangle sits at depth 1, so a depth test against a buffer
// cleared to 1 has to let equal depths pass.
inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uFogColor;
layout(location = 0) out vec4 outColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 sky = mix(uSkyHorizon, uSkyTop, pow(up, 0.55));
    outColor = vec4(dir.y < 0.0 ? uFogColor : sky, 1.0);
}
)";

// --- particles ----------------------------------------------------------------------------------
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec2 iRotationLook;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
out float vLook;
out vec3 vWorld;
void main() {
    float r = radians(iRotationLook.x);
    vec2 c = aCorner;
    if (iRotationLook.y > 0.5) c.y *= 0.55;  // scraps of paper are longer than wide
    vec2 turned = vec2(c.x * cos(r) - c.y * sin(r), c.x * sin(r) + c.y * cos(r));
    vec3 world = iPositionSize.xyz + (uCameraRight * turned.x + uCameraUp * turned.y) * iPositionSize.w;
    vCorner = aCorner;
    vColor = iColor;
    vLook = iRotationLook.y;
    // A scrap turning over catches the light and loses it again.
    if (iRotationLook.y > 0.5) vColor.rgb *= 0.75 + 0.25 * abs(cos(r * 1.7));
    vWorld = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// A look below 0.5 draws a soft round dot; a higher one leaves the quad's flat colour as it is.
// For the dot, a corner coordinate of 0.5 gives r = 1, where the alpha reaches 0; it is full up to
// r = 0.35. The middle is mixed 45% towards white, and that is gone by r = 0.45. Fog changes the
// colour but not the alpha, so a distant particle keeps its outline. Nearly invisible pixels are
// discarded, so they write neither colour nor depth.
inline constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vLook;
in vec3 vWorld;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
layout(location = 0) out vec4 outColor;
void main() {
    vec4 c = vColor;
    if (vLook < 0.5) {
        float r = length(vCorner) * 2.0;
        c.a *= 1.0 - smoothstep(0.35, 1.0, r);
        c.rgb = mix(c.rgb, vec3(1.0), (1.0 - smoothstep(0.0, 0.45, r)) * 0.45);
    }
    float d = length(vWorld - uCameraPosition);
    float fog = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    c.rgb = mix(c.rgb, uFogColor, fog * fog);
    if (c.a <= 0.003) discard;
    outColor = c;
}
)";

// --- interface ----------------------------------------------------------------------------------
inline constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform vec4 uQuad;  // min x, min y, max x, max y in screen pixels
uniform vec4 uUv;    // uv at min, uv at max
uniform mat4 uProjection;
out vec2 vPx;
out vec2 vUv;
void main() {
    vPx = mix(uQuad.xy, uQuad.zw, aCorner);
    vUv = mix(uUv.xy, uUv.zw, aCorner);
    gl_Position = uProjection * vec4(vPx, 0.0, 1.0);
}
)";

// Rounded panels, circles and soft shadows, all from the distance to a rounded box's edge.
inline constexpr const char* kPanelFragment = R"(
in vec2 vPx;
in vec2 vUv;
uniform vec4 uRect;  // centre, half size
uniform float uRadius;
uniform float uSoftness;  // above 0: a blurred shadow of the shape
uniform vec4 uTop;
uniform vec4 uBottom;
uniform vec4 uBorderColor;
uniform float uBorder;
uniform float uShine;
uniform float uFillRight;
uniform float uDesaturate;
layout(location = 0) out vec4 outColor;

float RoundBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
    vec2 p = vPx - uRect.xy;
    float r = min(uRadius, min(uRect.z, uRect.w));
    float d = RoundBox(p, uRect.zw, r);
    float aa = max(fwidth(d), 0.0001);
    float alpha = uSoftness > 0.0 ? 1.0 - smoothstep(-uSoftness, uSoftness, d) : clamp(0.5 - d / aa, 0.0, 1.0);
    float t = clamp((p.y + uRect.w) / (2.0 * uRect.w), 0.0, 1.0);
    vec4 c = mix(uBottom, uTop, t);
    if (uShine > 0.0) c.rgb = mix(c.rgb, vec3(1.0), uShine * smoothstep(0.52, 0.6, t) * (1.15 - t));
    if (uBorder > 0.0) c = mix(uBorderColor, c, clamp(0.5 - (d + uBorder) / aa, 0.0, 1.0));
    float fx = max(fwidth(vPx.x), 0.0001);
    alpha *= clamp((uFillRight - vPx.x) / fx + 0.5, 0.0, 1.0);
    float grey = dot(c.rgb, vec3(0.3, 0.59, 0.11));
    c.rgb = mix(c.rgb, vec3(grey), uDesaturate);
    outColor = vec4(c.rgb, c.a * alpha);
}
)";

// The texture is multiplied by the tint first, and the grey is taken from the tinted result. Its
// weights add up to 1, so white stays white at full desaturation. Pixels to the right of
// uFillRight are cut off with an edge one pixel wide: with one unit per pixel, a pixel at 100 and
// a fill of 100 gives an alpha factor of 0.5. To show the whole picture, uFillRight has to lie at
// or beyond its right edge; left unset it is 0, which hides whatever lies at positive x.
inline constexpr const char* kPictureFragment = R"(
in vec2 vPx;
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform float uFillRight;
uniform float uDesaturate;
layout(location = 0) out vec4 outColor;
void main() {
    vec4 c = texture(uTexture, vUv) * uColor;
    float fx = max(fwidth(vPx.x), 0.0001);
    c.a *= clamp((uFillRight - vPx.x) / fx + 0.5, 0.0, 1.0);
    float grey = dot(c.rgb, vec3(0.3, 0.59, 0.11));
    c.rgb = mix(c.rgb, vec3(grey), uDesaturate);
    outColor = c;
}
)";

// Unlike the interface quad, which is stretched from uniforms, here the vertices bring their own
// position and texture coordinate, so many glyphs can go out in one draw. Colour and outline are
// uniforms of the fragment body, so text in another colour needs another draw.
inline constexpr const char* kTextVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
uniform mat4 uProjection;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

inline constexpr const char* kTextFragment = R"(
in vec2 vUv;
uniform sampler2D uAtlas;
uniform vec4 uColor;
uniform vec4 uOutlineColor;
uniform float uOutline;  // in the atlas's distance units
uniform float uEdge;
layout(location = 0) out vec4 outColor;
void main() {
    float d = texture(uAtlas, vUv).r;
    float w = max(fwidth(d) * 0.75, 0.0001);
    float fill = smoothstep(uEdge - w, uEdge + w, d);
    if (uOutline > 0.0) {
        float shape = smoothstep(uEdge - uOutline - w, uEdge - uOutline + w, d);
        vec4 c = mix(uOutlineColor, uColor, fill);
        outColor = vec4(c.rgb, c.a * shape);
    } else {
        outColor = vec4(uColor.rgb, uColor.a * fill);
    }
}
)";

}  // namespace engine::gl::shaders
