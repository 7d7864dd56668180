/*
 * Draws a quest scene offscreen with Mesa's llvmpipe through the fixed-function OpenGL pipeline,
 * so it can be compared with the library's own renderer. LlvmpipeOpen builds the one process-wide
 * EGL context a single time and loads the post-1.1 entry points into the shared Context. The
 * renderer's constructor then sets up, in the current context, a framebuffer object, the
 * projection and view matrices, the lighting, three textures and the room and sprite vertex
 * buffers. Each Frame draws the backdrop, then the rooms, then the sprites, and reads the pixels
 * back; Rgb turns them into top-down 0x00RRGGBB. Renderers use the shared context's calls, so they
 * must be built after a successful LlvmpipeOpen and destroyed before LlvmpipeClose.
 */
#include "llvmpipe_quest_renderer.h"

#include "gfx3d/gfx_colour.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// The calls past OpenGL 1.1, found through EGL.
struct GlCalls {
    // Every pointer starts null (Context value-initialises gl) and is filled only by LoadCalls;
    // the renderer calls them unchecked, so they are usable only after LlvmpipeOpen returned
    // empty.
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
    PFNGLGENBUFFERSPROC genBuffers;
    PFNGLDELETEBUFFERSPROC deleteBuffers;
    PFNGLBINDBUFFERPROC bindBuffer;
    PFNGLBUFFERDATAPROC bufferData;
};

// Process-wide state: tried makes opening happen at most once, and status holds the empty string
// on success or the reason for failure.
struct Context {
    bool tried = false;
    std::string status;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GlCalls gl{};
};

// A function-local static, built on first use and shared by the open, close and renderer code.
Context& TheContext() {
    static Context c;
    return c;
}

template <typename F>
bool Load(F& f, const char* name) {
    // Casts the untyped address from EGL to the exact typed pointer; false when EGL has no such
    // name.
    f = reinterpret_cast<F>(eglGetProcAddress(name));
    return f != nullptr;
}

bool LoadCalls(GlCalls& g) {
    // The && chain stops at the first missing call, leaving the later pointers null; true only
    // when all thirteen loaded.
    return Load(g.genFramebuffers, "glGenFramebuffers") &&
           Load(g.deleteFramebuffers, "glDeleteFramebuffers") &&
           Load(g.bindFramebuffer, "glBindFramebuffer") &&
           Load(g.framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
           Load(g.checkFramebufferStatus, "glCheckFramebufferStatus") &&
           Load(g.genRenderbuffers, "glGenRenderbuffers") &&
           Load(g.deleteRenderbuffers, "glDeleteRenderbuffers") &&
           Load(g.bindRenderbuffer, "glBindRenderbuffer") &&
           Load(g.renderbufferStorage, "glRenderbufferStorage") && Load(g.genBuffers, "glGenBuffers") &&
           Load(g.deleteBuffers, "glDeleteBuffers") && Load(g.bindBuffer, "glBindBuffer") &&
           Load(g.bufferData, "glBufferData");
}

// Each step needs the one before it, and the first failure returns its reason. After a failed step
// past eglInitialize the display, and maybe the context, stay recorded, so LlvmpipeClose can still
// release them.
std::string OpenContext(Context& c) {
    // One rasteriser thread, and never a hardware driver; read when the display initialises.
    setenv("LP_NUM_THREADS", "1", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // Querying EGL_NO_DISPLAY gives the client extensions, the only ones known before a display
    // exists.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!clientExtensions || !std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless"))
        return "EGL has no surfaceless platform (is Mesa's EGL, libegl-mesa0, installed?)";
    c.display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    // The display is reset on failure so LlvmpipeClose treats it as never opened.
    if (c.display == EGL_NO_DISPLAY || !eglInitialize(c.display, &major, &minor)) {
        c.display = EGL_NO_DISPLAY;
        return "eglInitialize failed on the surfaceless platform (is libgl1-mesa-dri installed?)";
    }
    if (!eglBindAPI(EGL_OPENGL_API)) return "EGL cannot bind desktop OpenGL";
    const char* extensions = eglQueryString(c.display, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_KHR_surfaceless_context"))
        return "EGL cannot make a context current without a surface";
    // With EGL_KHR_no_config_context the context needs no config; otherwise the first config that
    // can render desktop OpenGL is taken.
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (!std::strstr(extensions, "EGL_KHR_no_config_context")) {
        const EGLint want[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLint found = 0;
        if (!eglChooseConfig(c.display, want, &config, 1, &found) || found < 1)
            return "EGL offers no desktop OpenGL configuration";
    }
    // The compatibility profile is required: Frame uses glBegin, the matrix stack, glLight and
    // client arrays, none of which a core profile has.
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    c.context = eglCreateContext(c.display, config, EGL_NO_CONTEXT, attributes);
    if (c.context == EGL_NO_CONTEXT) return "EGL cannot create a desktop OpenGL compatibility context";
    if (!eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, c.context))
        return "EGL cannot make the context current";
    // glGetString needs a current context, so this check can only come after eglMakeCurrent.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "(none)";
    // A substring test, so any renderer name without "llvmpipe", such as a hardware driver's, is
    // refused.
    if (name.find("llvmpipe") == std::string::npos)
        return "the OpenGL renderer is \"" + name + "\", not llvmpipe";
    // Entry points are loaded only once the context is current and known to be llvmpipe.
    if (!LoadCalls(c.gl)) return "OpenGL lacks framebuffer objects or vertex buffers";
    return {};
}

struct Vec3 {
    float x, y, z;
};
Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator*(Vec3 a, float f) {
    return {a.x * f, a.y * f, a.z * f};
}
float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector comes back unchanged rather than divided by zero, so a vertex in no quad keeps a
// zero normal.
Vec3 Normalise(Vec3 a) {
    const float l = std::sqrt(Dot(a, a));
    return l > 0 ? a * (1.0f / l) : a;
}

// The camera's frame as OpenGL sees it: right, up and forward, world up +y.
struct CameraAxes {
    Vec3 eye, right, up, forward;
};

// For look (0,0,-1): right = forward × (0,1,0) = (1,0,0), up = right × forward = (0,1,0). A look
// straight along ±y gives a zero right and up, and the frame degenerates.
CameraAxes CameraFrame(const QuestScene& s) {
    CameraAxes f;
    f.eye = {s.eye[0], s.eye[1], s.eye[2]};
    f.forward = Normalise({s.look[0], s.look[1], s.look[2]});
    f.right = Normalise(Cross(f.forward, {0, 1, 0}));
    f.up = Cross(f.right, f.forward);
    return f;
}

// Each 0x00RRGGBB pixel becomes four bytes, e.g. 0x00FF8000 gives 255,128,0. Alpha is 0 where the
// mask pixel is 0 and 255 elsewhere; the mask is read by the same index, so it must be at least as
// large as p. Nearest filtering keeps texels unblended.
GLuint Texture(const QuestPicture& p, const QuestPicture* mask, GLint wrap) {
    std::vector<uint8_t> rgba(p.rgb.size() * 4);
    for (size_t i = 0; i < p.rgb.size(); ++i) {
        rgba[i * 4] = static_cast<uint8_t>(p.rgb[i] >> 16);
        rgba[i * 4 + 1] = static_cast<uint8_t>(p.rgb[i] >> 8);
        rgba[i * 4 + 2] = static_cast<uint8_t>(p.rgb[i]);
        rgba[i * 4 + 3] = mask && mask->rgb[i] == 0 ? 0 : 255;
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows from the top go in first, so t = 0 is the picture's top row, as our library samples.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return t;
}

// Interleaved layouts; Frame's pointer calls use sizeof as the stride and offsetof for each
// attribute, so fields must stay in step with those calls.
struct RoomVertex {
    float x, y, z, nx, ny, nz, u, v;
};
struct SpriteVertex {
    float x, y, z, u, v;
};

// With a buffer object bound, the gl*Pointer and glDrawElements pointer arguments are byte offsets
// into it, passed in pointer form.
void* Offset(size_t bytes) {
    return reinterpret_cast<void*>(bytes);
}

}  // namespace

// Tries once: later calls return the cached status, even after a failure or after LlvmpipeClose,
// so the context is never reopened.
const std::string& LlvmpipeOpen() {
    Context& c = TheContext();
    if (!c.tried) {
        c.tried = true;
        c.status = OpenContext(c);
    }
    return c.status;
}

// Unbinds the context before destroying it, then terminates the display. The "closed" status makes
// any later LlvmpipeOpen report failure.
void LlvmpipeClose() {
    Context& c = TheContext();
    if (c.display == EGL_NO_DISPLAY) return;
    eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (c.context != EGL_NO_CONTEXT) eglDestroyContext(c.display, c.context);
    eglTerminate(c.display);
    c.display = EGL_NO_DISPLAY;
    c.context = EGL_NO_CONTEXT;
    c.status = "closed";
}

LlvmpipeQuestRenderer::LlvmpipeQuestRenderer(const QuestScene& s, int32_t width, int32_t height,
                                             LlvmpipeFormat format, bool roomsInViewOnly)
    : width_(width), height_(height), format_(format) {
    const GlCalls& gl = TheContext().gl;
    gl.genFramebuffers(1, &framebuffer_);
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl.genRenderbuffers(1, &colour_);
    gl.bindRenderbuffer(GL_RENDERBUFFER, colour_);
    // The colour storage follows the format, which also decides how Frame reads pixels back and
    // how Rgb unpacks them.
    gl.renderbufferStorage(GL_RENDERBUFFER, format == LlvmpipeFormat::RGB565 ? GL_RGB565 : GL_RGBA8, width,
                           height);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    gl.genRenderbuffers(1, &depth_);
    gl.bindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // An incomplete framebuffer only records the problem; construction carries on, so callers must
    // check Problem before using Frame.
    if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        problem_ = "llvmpipe cannot render into this framebuffer format";
    glViewport(0, 0, width, height);
    // Packing of 1 keeps glReadPixels rows tight, matching pixels_. With RGB565 and width 641, a
    // row is 1282 bytes and would otherwise be padded to 1284.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // For example, 640 x 480 in RGB565 needs 614400 bytes; in RGBA8 it needs 1228800.
    pixels_.resize(static_cast<size_t>(width) * height * (format == LlvmpipeFormat::RGB565 ? 2 : 4));

    // Our camera: pixel (x, y) shows the point whose projection lands on (x, y) exactly, where
    // OpenGL samples pixel centres; the frustum moves by half a pixel to match. Beyond the
    // near plane of our library (0.05) nothing is clipped in either scene.
    const float n = 0.05f, f = 100.0f;
    // h keeps pixels square: at 640 x 480, h = 0.75 w. At unit distance, view-space x = w reaches
    // the right edge of normalised coordinates.
    const float w = s.viewWidth, h = s.viewWidth * static_cast<float>(height) / static_cast<float>(width);
    std::fill(std::begin(projection_), std::end(projection_), 0.0f);
    // Column-major, with w_clip = -z from [11]. Entries [8] and [9] add 1/width and 1/height to
    // the normalised x and y. That is half a pixel, since 2 units span the frame: at width 640 the
    // shift is 1/640.
    projection_[0] = 1 / w;
    projection_[5] = 1 / h;
    projection_[8] = -1.0f / static_cast<float>(width);
    projection_[9] = -1.0f / static_cast<float>(height);
    // The usual depth mapping between n = 0.05 and f = 100.
    projection_[10] = -(f + n) / (f - n);
    projection_[11] = -1;
    projection_[14] = -2 * f * n / (f - n);
    const CameraAxes cam = CameraFrame(s);
    // The rows are right, up and back, so the eye looks down -z. Each translation is minus the
    // row's dot with the eye: with eye (0,0,5) and back (0,0,1), z gets -5 and the eye maps to the
    // origin.
    const Vec3 rows[3] = {cam.right, cam.up, cam.forward * -1.0f};
    for (int r = 0; r < 3; ++r) {
        view_[r] = rows[r].x;
        view_[4 + r] = rows[r].y;
        view_[8 + r] = rows[r].z;
        view_[12 + r] = -Dot(rows[r], cam.eye);
        // This clears the bottom row of the first three columns; view_[15] completes it.
        view_[3 + 4 * r] = 0;
    }
    view_[15] = 1;

    // Lighting, fixed for the whole run: directions are taken in the camera's frame.
    glMatrixMode(GL_MODELVIEW);
    // glLightfv transforms GL_POSITION by the modelview current at that call, so view_ must be
    // loaded before the lights are set.
    glLoadMatrixf(view_);
    const GLfloat white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
    // The global ambient is white, so the ambient term is the material's s.ambient; each light's
    // own ambient is black, so nothing is added twice.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    // Separate specular adds the highlight after the texture modulation, so texels do not tint it.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    const GLfloat ambient[4] = {s.ambient, s.ambient, s.ambient, 1};
    const GLfloat diffuse[4] = {s.diffuse, s.diffuse, s.diffuse, 1};
    const GLfloat specular[4] = {s.specular, s.specular, s.specular, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, QuestScene::SHININESS);
    // Exactly two lights are taken, from s.lights[0] and s.lights[1].
    for (int i = 0; i < 2; ++i) {
        const QuestLight& l = s.lights[i];
        // w = 0 makes a directional light. The direction is negated because GL wants the vector
        // towards the light.
        const GLfloat towards[4] = {-l.x, -l.y, -l.z, 0};
        const GLfloat bright[4] = {l.brightness, l.brightness, l.brightness, 1};
        glLightfv(GL_LIGHT0 + i, GL_POSITION, towards);
        glLightfv(GL_LIGHT0 + i, GL_AMBIENT, black);
        glLightfv(GL_LIGHT0 + i, GL_DIFFUSE, bright);
        glLightfv(GL_LIGHT0 + i, GL_SPECULAR, bright);
        glEnable(GL_LIGHT0 + i);
    }
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glShadeModel(GL_SMOOTH);
    glDepthFunc(GL_LESS);
    // Only texels with alpha above 0 pass, so mask pixels of 0 are cut out of the sprites.
    glAlphaFunc(GL_GREATER, 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    wallTexture_ = Texture(s.wall, nullptr, GL_REPEAT);
    spriteTexture_ = Texture(s.sprite, &s.spriteMask, GL_REPEAT);
    // The backdrop picture has the frame's size and is clamped, so the full-screen quad maps it
    // pixel for pixel.
    backdropTexture_ = Texture(QuestBackdrop(width, height), nullptr, GL_CLAMP_TO_EDGE);

    // The rooms: one vertex buffer, each quad two triangles; vertex normals are the mean of
    // the normals of the quads about them, as our library makes them.
    std::vector<RoomVertex> vertices;
    std::vector<uint16_t> indices;
    for (const QuestRoom& room : s.rooms) {
        // Indices are 16-bit, so the vertices of all rooms together must number 65535 or fewer,
        // else base wraps.
        const auto base = static_cast<uint16_t>(vertices.size());
        std::vector<Vec3> normals(room.vertices.size(), Vec3{0, 0, 0});
        const auto at = [&](int32_t i) {
            const QuestVertex& v = room.vertices[static_cast<size_t>(i)];
            return Vec3{v.x, v.y, v.z};
        };
        for (const QuestQuad& q : room.quads) {
            // The cross of the diagonals also serves non-planar quads. For the square
            // (0,0,0),(1,0,0),(1,1,0),(0,1,0): (1,1,0) × (-1,1,0) = (0,0,2), normalised to
            // (0,0,1).
            const Vec3 qn =
                Normalise(Cross(at(q.corner[2]) - at(q.corner[0]), at(q.corner[3]) - at(q.corner[1])));
            // Quad normals are summed at each corner and normalised after, giving the mean
            // direction.
            for (int32_t c : q.corner)
                normals[static_cast<size_t>(c)] = normals[static_cast<size_t>(c)] + qn;
        }
        for (size_t i = 0; i < room.vertices.size(); ++i) {
            const QuestVertex& v = room.vertices[i];
            const Vec3 vn = Normalise(normals[i]);
            vertices.push_back({v.x, v.y, v.z, vn.x, vn.y, vn.z, v.u, v.v});
        }
        const auto first = static_cast<int32_t>(indices.size());
        // Each quad becomes triangles 0-1-2 and 0-2-3.
        for (const QuestQuad& q : room.quads)
            for (int c : {0, 1, 2, 0, 2, 3})
                indices.push_back(static_cast<uint16_t>(base + q.corner[c]));
        // Rooms out of view still have their vertices and indices uploaded; only their draw range
        // is skipped.
        if (roomsInViewOnly && !room.inView) continue;
        const auto count = static_cast<int32_t>(indices.size()) - first;
        // Ranges that touch are merged: rooms with 12 and 18 indices at first 0 and 12 become one
        // draw {0, 30}.
        if (!roomDraws_.empty() && roomDraws_.back().first + roomDraws_.back().count == first)
            roomDraws_.back().count += count;
        else
            roomDraws_.push_back({first, count});
    }
    gl.genBuffers(1, &roomVertices_);
    gl.bindBuffer(GL_ARRAY_BUFFER, roomVertices_);
    gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(RoomVertex)),
                  vertices.data(), GL_STATIC_DRAW);
    gl.genBuffers(1, &roomIndices_);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, roomIndices_);
    gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                  indices.data(), GL_STATIC_DRAW);

    // The sprites face the camera, which stays put: their corners are made once. The opaque
    // ones first, then the half-opaque ones from far to near (by the depth of their centres,
    // as our library sorts them).
    std::vector<QuestSprite> order;
    for (const QuestSprite& q : s.sprites)
        if (q.opacity >= 1) order.push_back(q);
    opaqueSprites_ = static_cast<int32_t>(order.size());
    std::vector<QuestSprite> translucent;
    for (const QuestSprite& q : s.sprites)
        if (q.opacity < 1) translucent.push_back(q);
    const auto depth = [&](const QuestSprite& q) { return Dot(Vec3{q.x, q.y, q.z} - cam.eye, cam.forward); };
    // Far to near by the centre's distance along forward; the stable sort keeps scene order for
    // equal depths.
    std::stable_sort(translucent.begin(), translucent.end(),
                     [&](const QuestSprite& a, const QuestSprite& b) { return depth(a) > depth(b); });
    order.insert(order.end(), translucent.begin(), translucent.end());
    translucentSprites_ = static_cast<int32_t>(translucent.size());
    std::vector<SpriteVertex> corners;
    for (const QuestSprite& q : order) {
        spriteOpacity_.push_back(q.opacity);
        const Vec3 centre{q.x, q.y, q.z};
        // Each row holds a corner's offset along right and up, then its u and v. The sprite is one
        // unit square, and v = 0 is at the top, since texture row 0 is the picture's top.
        const float k[4][4] = {
            {-0.5f, -0.5f, 0, 1}, {0.5f, -0.5f, 1, 1}, {0.5f, 0.5f, 1, 0}, {-0.5f, 0.5f, 0, 0}};
        for (const auto& c : k) {
            const Vec3 p = centre + cam.right * c[0] + cam.up * c[1];
            corners.push_back({p.x, p.y, p.z, c[2], c[3]});
        }
    }
    gl.genBuffers(1, &spriteVertices_);
    gl.bindBuffer(GL_ARRAY_BUFFER, spriteVertices_);
    gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(SpriteVertex)),
                  corners.data(), GL_STATIC_DRAW);
    // Unbinding leaves no buffer bound for code that follows.
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Deletion goes through the shared context, so it must still be current; this is why LlvmpipeClose
// comes after every renderer is gone.
LlvmpipeQuestRenderer::~LlvmpipeQuestRenderer() {
    const GlCalls& gl = TheContext().gl;
    const GLuint buffers[3] = {roomVertices_, roomIndices_, spriteVertices_};
    gl.deleteBuffers(3, buffers);
    const GLuint textures[3] = {wallTexture_, spriteTexture_, backdropTexture_};
    glDeleteTextures(3, textures);
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.deleteFramebuffers(1, &framebuffer_);
    const GLuint renderbuffers[2] = {colour_, depth_};
    gl.deleteRenderbuffers(2, renderbuffers);
}

void LlvmpipeQuestRenderer::Frame() {
    const GlCalls& gl = TheContext().gl;
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The backdrop: the whole frame, pixel for pixel, behind everything.
    glDisable(GL_DEPTH_TEST);
    // Identity matrices put the quad straight into normalised coordinates, covering -1 to 1.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // White makes MODULATE leave texels unchanged; it also resets the alpha left by the last
    // translucent sprite.
    glColor4f(1, 1, 1, 1);
    glBindTexture(GL_TEXTURE_2D, backdropTexture_);
    glBegin(GL_QUADS);
    // t = 1 goes at the bottom edge because texture row 0 holds the picture's top row.
    glTexCoord2f(0, 1);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, 1);
    glTexCoord2f(0, 0);
    glVertex2f(-1, 1);
    glEnd();

    // The rooms, lit at the corners.
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection_);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view_);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glBindTexture(GL_TEXTURE_2D, wallTexture_);
    gl.bindBuffer(GL_ARRAY_BUFFER, roomVertices_);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, roomIndices_);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(RoomVertex), Offset(offsetof(RoomVertex, x)));
    glNormalPointer(GL_FLOAT, sizeof(RoomVertex), Offset(offsetof(RoomVertex, nx)));
    glTexCoordPointer(2, GL_FLOAT, sizeof(RoomVertex), Offset(offsetof(RoomVertex, u)));
    for (const Range& r : roomDraws_)
        glDrawElements(GL_TRIANGLES, r.count, GL_UNSIGNED_SHORT, Offset(static_cast<size_t>(r.first) * 2));
    // Sprites have no normals, and with lighting off their colour is glColor times the texture.
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisable(GL_LIGHTING);

    // The sprites at full brightness, their mask by the alpha test; the half-opaque ones blend
    // and leave the depth alone.
    glBindTexture(GL_TEXTURE_2D, spriteTexture_);
    gl.bindBuffer(GL_ARRAY_BUFFER, spriteVertices_);
    glVertexPointer(3, GL_FLOAT, sizeof(SpriteVertex), Offset(offsetof(SpriteVertex, x)));
    glTexCoordPointer(2, GL_FLOAT, sizeof(SpriteVertex), Offset(offsetof(SpriteVertex, u)));
    glEnable(GL_ALPHA_TEST);
    // The opaque sprites sit first in the buffer: four corners each, drawn in one call.
    glDrawArrays(GL_QUADS, 0, opaqueSprites_ * 4);
    glEnable(GL_BLEND);
    // Translucent sprites are still depth-tested against the rooms but write no depth, so nearer
    // ones blend over farther ones.
    glDepthMask(GL_FALSE);
    for (int32_t i = 0; i < translucentSprites_; ++i) {
        // The per-sprite opacity goes in as vertex alpha, which MODULATE multiplies with the
        // texel's alpha.
        const float a = spriteOpacity_[static_cast<size_t>(opaqueSprites_ + i)];
        glColor4f(1, 1, 1, a);
        glDrawArrays(GL_QUADS, (opaqueSprites_ + i) * 4, 4);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    // glFinish waits until the rasteriser is done before the read.
    glFinish();
    if (format_ == LlvmpipeFormat::RGB565)
        glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels_.data());
    else
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
}

// Flips the rows and unpacks each pixel: with height 480, output row 0 comes from stored row 479.
// In RGBA8 the alpha byte is dropped.
std::vector<uint32_t> LlvmpipeQuestRenderer::Rgb() const {
    std::vector<uint32_t> out(static_cast<size_t>(width_) * height_);
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x) {
            const size_t from = static_cast<size_t>(height_ - 1 - y) * width_ + x;
            uint32_t rgb;
            if (format_ == LlvmpipeFormat::RGB565) {
                uint16_t v;
                std::memcpy(&v, &pixels_[from * 2], 2);
                rgb = GfxUnpack565(v);
            } else {
                const uint8_t* p = &pixels_[from * 4];
                rgb = static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
            }
            out[static_cast<size_t>(y) * width_ + x] = rgb;
        }
    return out;
}
