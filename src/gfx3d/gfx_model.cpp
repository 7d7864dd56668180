/*
 * Keeps the model tree and its geometry. Each model owns its polygons, its materials, its child
 * models and the shared corner arrays that polygons index by start and count. Builders call
 * GfxNewModel, then GfxAddPolygon, then GfxFinishModel to derive face and vertex normals. A
 * model's world matrix is its joint, then its modelling matrix, then the same pair of each
 * ancestor up to the root; bounds, position and distance all come from it. Destroying a model
 * takes its whole subtree, polygons and materials with it, and for-each walks run over a snapshot
 * of handles.
 */
#include "gfx3d/gfx_model.h"

#include <algorithm>
#include <cmath>

#include "gfx3d/gfx_objects.h"
#include "gfx3d/gfx_scene.h"

namespace {

GfxModelObj* Find(GfxModel m) {
    return GfxLookup<GfxModelObj>(m);
}

GfxMaterialObj* FindMaterial(GfxMaterial m) {
    return GfxLookup<GfxMaterialObj>(m);
}

// Leaves the child a root; its own children stay with it.
void Detach(GfxModelObj* child) {
    if (!child->parent) return;
    auto& siblings = child->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
    child->parent = nullptr;
}

// True when a is m or any ancestor of m.
bool IsAncestor(const GfxModelObj* a, const GfxModelObj* m) {
    for (const GfxModelObj* p = m; p; p = p->parent)
        if (p == a) return true;
    return false;
}

GfxFixed Clamp01(GfxFixed v) {
    return std::clamp<GfxFixed>(v, 0, GFX_ONE);
}

// One setter serves every 0-to-1 coefficient, chosen by a pointer to member. Values are clamped,
// so 1.5 (98304) is stored as GFX_ONE.
GfxMaterial SetCoefficient(GfxMaterial material, GfxFixed GfxMaterialObj::*field, GfxFixed value) {
    GfxMaterialObj* m = FindMaterial(material);
    if (!m) return {};
    m->*field = Clamp01(value);
    return material;
}

// Copies everything except the tree links and the scene. The corner arrays are copied verbatim, so
// each polygon's firstCorner and cornerCount stay valid in the copy.
void CopyGeometry(const GfxModelObj* from, GfxModelObj* to) {
    to->tag = from->tag;
    to->state = from->state;
    to->facing = from->facing;
    to->modelling = from->modelling;
    to->joint = from->joint;
    to->vertices = from->vertices;
    to->vertexNormals = from->vertexNormals;
    to->cornerVertex = from->cornerVertex;
    to->cornerU = from->cornerU;
    to->cornerV = from->cornerV;
    std::vector<GfxMaterialObj*> copies;
    for (const GfxMaterialObj* mat : from->materials) {
        GfxMaterialObj* c = GfxNewMaterial(to);
        const uint32_t id = c->id;
        *c = *mat;
        c->id = id;
        if (c->texture) GfxUseTexture(c->texture);
        copies.push_back(c);
    }
    for (const GfxPolygonObj* p : from->polygons) {
        auto it = std::find(from->materials.begin(), from->materials.end(), p->material);
        GfxPolygonObj* q = GfxNew<GfxPolygonObj>();
        const uint32_t id = q->id;
        *q = *p;
        q->id = id;
        q->owner = to;
        // Polygons are pointed at the copy of their material by its position in the source's list.
        // A polygon whose material is not in that list gets none.
        q->material = it == from->materials.end() ? nullptr : copies[it - from->materials.begin()];
        to->polygons.push_back(q);
    }
}

// Copies a whole subtree. Only the top copy is left without a parent, which GfxDuplicateModel then
// sets.
GfxModelObj* DuplicateTree(const GfxModelObj* from) {
    GfxModelObj* to = GfxNewModel();
    CopyGeometry(from, to);
    for (const GfxModelObj* child : from->children) {
        GfxModelObj* c = DuplicateTree(child);
        c->parent = to;
        to->children.push_back(c);
    }
    return to;
}

// Extends an axis-aligned box over the world positions of every vertex in the subtree. Each
// child's world is its joint and modelling pair followed by the parent's world, as in
// GfxWorldData. any records that the first vertex has seeded the box.
void GrowBounds(const GfxModelObj* m, const GfxMatrixData& world, GfxVector& lo, GfxVector& hi, bool& any) {
    for (const GfxVector& v : m->vertices) {
        const GfxVector w = GfxTransformData(world, v, true);
        if (!any) {
            lo = hi = w;
            any = true;
            continue;
        }
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
    }
    for (const GfxModelObj* c : m->children)
        GrowBounds(c, GfxMultiplyData(GfxMultiplyData(c->joint, c->modelling), world), lo, hi, any);
}

template <typename Call>
int32_t WalkChildren(GfxModel model, Call call) {
    GfxModelObj* m = Find(model);
    if (!m) return 0;
    // Ids are gathered before any callback runs, so a callback may add, remove or destroy
    // children. New children are not visited and destroyed ones fail the lookup and are skipped.
    // GfxStopIteration ends the loop after the current callback.
    auto& list = GfxBeginWalk();
    for (const GfxModelObj* c : m->children)
        list.push_back(c->id);
    for (size_t i = 0; i < list.size() && !GfxState().stopIteration; ++i) {
        GfxModel h{list[i]};
        if (Find(h)) call(h);
    }
    GfxEndWalk();
    return 1;
}

template <typename Call>
int32_t WalkPolygons(GfxModel model, Call call) {
    GfxModelObj* m = Find(model);
    if (!m) return 0;
    auto& list = GfxBeginWalk();
    for (const GfxPolygonObj* p : m->polygons)
        list.push_back(p->id);
    for (size_t i = 0; i < list.size() && !GfxState().stopIteration; ++i) {
        GfxPolygon h{list[i]};
        if (GfxLookup<GfxPolygonObj>(h)) call(h);
    }
    GfxEndWalk();
    return 1;
}

}  // namespace

GfxModelObj* GfxNewModel() {
    return GfxNew<GfxModelObj>();
}

GfxMaterialObj* GfxNewMaterial(GfxModelObj* owner) {
    GfxMaterialObj* mat = GfxNew<GfxMaterialObj>();
    if (mat && owner) owner->materials.push_back(mat);
    return mat;
}

GfxPolygonObj* GfxAddPolygon(GfxModelObj* m, GfxMaterialObj* mat, const int32_t* vertices, const float* u,
                             const float* v, int32_t count) {
    GfxPolygonObj* p = GfxNew<GfxPolygonObj>();
    p->owner = m;
    p->material = mat;
    // The corners are appended to the model's shared arrays, and the polygon records where they
    // start and how many there are. A null u or v array gives 0 for every corner.
    p->firstCorner = static_cast<int32_t>(m->cornerVertex.size());
    p->cornerCount = count;
    for (int32_t i = 0; i < count; ++i) {
        m->cornerVertex.push_back(vertices[i]);
        m->cornerU.push_back(u ? u[i] : 0.0f);
        m->cornerV.push_back(v ? v[i] : 0.0f);
    }
    m->polygons.push_back(p);
    return p;
}

// Recomputes every normal from scratch, so it can be run again after more polygons are added.
void GfxFinishModel(GfxModelObj* m) {
    m->vertexNormals.assign(m->vertices.size(), GfxVec3{});
    for (GfxPolygonObj* p : m->polygons) {
        // Newell's method: robust for any planar or nearly planar polygon.
        GfxVec3 n;
        // For the triangle (0,0,0), (1,0,0), (0,1,0), only the edge from (1,0,0) to (0,1,0) adds
        // to z, giving (0, 0, 1): corners that run counter-clockwise seen from +z face +z. A
        // degenerate polygon sums to zero and keeps a zero normal.
        for (int32_t i = 0; i < p->cornerCount; ++i) {
            const GfxVec3 a = ToVec3(m->vertices[m->cornerVertex[p->firstCorner + i]]);
            const GfxVec3 b = ToVec3(m->vertices[m->cornerVertex[p->firstCorner + (i + 1) % p->cornerCount]]);
            n.x += (a.y - b.y) * (a.z + b.z);
            n.y += (a.z - b.z) * (a.x + b.x);
            n.z += (a.x - b.x) * (a.y + b.y);
        }
        p->normal = Normalise(n);
        for (int32_t i = 0; i < p->cornerCount; ++i) {
            GfxVec3& vn = m->vertexNormals[m->cornerVertex[p->firstCorner + i]];
            // Each polygon adds its unit normal, so every adjacent face weighs the same in the
            // vertex normal, whatever its size.
            vn = vn + p->normal;
        }
    }
    for (GfxVec3& vn : m->vertexNormals)
        vn = Normalise(vn);
}

// The model leaves its scene and its parent first, then its children are destroyed depth first.
// Each child's own Detach removes it from m->children, which is what ends the while loop. Next
// come the polygons, then the materials, each giving back its texture use. Last, the build slot is
// cleared so it no longer points at m.
void GfxDestroyModelObj(GfxModelObj* m) {
    GfxRemoveModelFromScene(GfxHandleOf(m));
    Detach(m);
    while (!m->children.empty()) {
        GfxModelObj* c = m->children.back();
        GfxDestroyModelObj(c);
    }
    for (GfxPolygonObj* p : m->polygons)
        GfxErase(p);
    for (GfxMaterialObj* mat : m->materials) {
        if (mat->texture) GfxReleaseTexture(mat->texture);
        GfxErase(mat);
    }
    auto& st = GfxState();
    if (st.buildModel == m) st.buildModel = nullptr;
    GfxErase(m);
}

// Local points meet joint first, then modelling, then each ancestor's pair going up. For example,
// a child translated by (1, 0, 0) under a parent translated by (0, 2, 0) has world translation (1,
// 2, 0).
GfxMatrixData GfxWorldData(const GfxModelObj* m) {
    GfxMatrixData w = GfxMultiplyData(m->joint, m->modelling);
    for (const GfxModelObj* p = m->parent; p; p = p->parent)
        w = GfxMultiplyData(w, GfxMultiplyData(p->joint, p->modelling));
    return w;
}

GfxModel GfxCreateEmptyModel() {
    return GfxHandleOf(GfxNewModel());
}

GfxModel GfxDuplicateModel(GfxModel model) {
    GfxModelObj* m = Find(model);
    if (!m) return {};
    // The copy joins the original's parent and scene, so it appears alongside the original.
    GfxModelObj* copy = DuplicateTree(m);
    if (m->parent) {
        copy->parent = m->parent;
        m->parent->children.push_back(copy);
    }
    if (m->scene) GfxAddModelToScene(GfxHandleOf(m->scene), GfxHandleOf(copy));
    return GfxHandleOf(copy);
}

int32_t GfxDestroyModel(GfxModel model) {
    GfxModelObj* m = Find(model);
    if (!m) return 0;
    GfxDestroyModelObj(m);
    return 1;
}

// Only checks that the handle is live, as GfxConfigureModel also does; that call ignores its int.
GfxModel GfxPrepareModel(GfxModel model) {
    return Find(model) ? model : GfxModel{};
}

GfxModel GfxConfigureModel(GfxModel model, int32_t) {
    return Find(model) ? model : GfxModel{};
}

GfxModel GfxAddChildModel(GfxModel parent, GfxModel child) {
    GfxModelObj* p = Find(parent);
    GfxModelObj* c = Find(child);
    // A model cannot hang under itself or under its own subtree.
    if (!p || !c || IsAncestor(c, p)) return {};
    Detach(c);
    c->parent = p;
    p->children.push_back(c);
    return child;
}

GfxModel GfxRemoveChildModel(GfxModel child) {
    GfxModelObj* c = Find(child);
    if (!c) return {};
    Detach(c);
    return child;
}

GfxModel GfxGetModelParent(GfxModel model) {
    GfxModelObj* m = Find(model);
    return m ? GfxHandleOf(m->parent) : GfxModel{};
}

GfxModel GfxFindChildModel(GfxModel model, int32_t tag) {
    GfxModelObj* m = Find(model);
    if (!m) return {};
    // Searches breadth first from the direct children down, so a match nearer the model wins. The
    // model's own tag is never tested.
    std::vector<GfxModelObj*> level = m->children;
    while (!level.empty()) {
        for (GfxModelObj* c : level)
            if (c->tag == tag) return GfxHandleOf(c);
        std::vector<GfxModelObj*> next;
        for (GfxModelObj* c : level)
            next.insert(next.end(), c->children.begin(), c->children.end());
        level.swap(next);
    }
    return {};
}

int32_t GfxForEachChildModel(GfxModel model, GfxModelCallback callback) {
    if (!callback) return 0;
    return WalkChildren(model, [&](GfxModel c) { callback(c); });
}

int32_t GfxForEachChildModelWithPointer(GfxModel model, GfxModelPointerCallback callback, void* value) {
    if (!callback) return 0;
    return WalkChildren(model, [&](GfxModel c) { callback(c, value); });
}

GfxModel GfxSetModelTag(GfxModel model, int32_t tag) {
    GfxModelObj* m = Find(model);
    if (!m) return {};
    m->tag = tag;
    return model;
}

int32_t GfxGetModelTag(GfxModel model) {
    GfxModelObj* m = Find(model);
    return m ? m->tag : 0;
}

GfxModel GfxSetModelState(GfxModel model, int32_t state) {
    GfxModelObj* m = Find(model);
    // Only hidden and shown are accepted.
    if (!m || (state != GFX_HIDDEN && state != GFX_SHOWN)) return {};
    m->state = state;
    return model;
}

int32_t GfxGetModelState(GfxModel model) {
    GfxModelObj* m = Find(model);
    return m ? m->state : 0;
}

GfxModel GfxTransformModel(GfxModel model, GfxMatrix matrix, int32_t combine) {
    GfxModelObj* m = Find(model);
    GfxMatrixObj* t = GfxLookup<GfxMatrixObj>(matrix);
    if (!m || !t || !GfxIsCombineCode(combine)) return {};
    // Changes only the modelling matrix. The joint matrix set by GfxTransformModelJoint acts
    // before it in GfxWorldData.
    m->modelling = GfxCombineData(m->modelling, t->m, combine);
    return model;
}

GfxModel GfxTransformModelJoint(GfxModel model, GfxMatrix matrix, int32_t combine) {
    GfxModelObj* m = Find(model);
    GfxMatrixObj* t = GfxLookup<GfxMatrixObj>(matrix);
    if (!m || !t || !GfxIsCombineCode(combine)) return {};
    m->joint = GfxCombineData(m->joint, t->m, combine);
    return model;
}

GfxModel GfxGetModelMatrix(GfxModel model, GfxMatrix out) {
    GfxModelObj* m = Find(model);
    GfxMatrixObj* o = GfxLookup<GfxMatrixObj>(out);
    if (!m || !o) return {};
    o->m = m->modelling;
    return model;
}

GfxModel GfxGetModelJointMatrix(GfxModel model, GfxMatrix out) {
    GfxModelObj* m = Find(model);
    GfxMatrixObj* o = GfxLookup<GfxMatrixObj>(out);
    if (!m || !o) return {};
    o->m = m->joint;
    return model;
}

GfxModel GfxGetModelWorldMatrix(GfxModel model, GfxMatrix out) {
    GfxModelObj* m = Find(model);
    GfxMatrixObj* o = GfxLookup<GfxMatrixObj>(out);
    if (!m || !o) return {};
    o->m = GfxWorldData(m);
    return model;
}

GfxModel GfxGetModelPosition(GfxModel model, GfxVector* out) {
    GfxModelObj* m = Find(model);
    if (!m || !out) return {};
    const GfxMatrixData w = GfxWorldData(m);
    *out = {w.e[3][0], w.e[3][1], w.e[3][2]};
    return model;
}

GfxFixed GfxGetModelDistance(GfxModel model, const GfxVector* point) {
    GfxVector p;
    if (!point || !GfxGetModelPosition(model, &p)) return 0;
    // Differences are taken in double because two int32 coordinates can differ by more than an
    // int32 holds. Positions 3 units apart in x and 4 in y give 5.0, returned as 327680. Failure
    // also gives 0, the same as a coincident point.
    const double dx = static_cast<double>(p.x) - point->x, dy = static_cast<double>(p.y) - point->y,
                 dz = static_cast<double>(p.z) - point->z;
    return GfxDoubleToFixed(std::sqrt(dx * dx + dy * dy + dz * dz) / 65536.0);
}

GfxModel GfxGetModelBounds(GfxModel model, GfxVector* minimum, GfxVector* maximum) {
    GfxModelObj* m = Find(model);
    if (!m || !minimum || !maximum) return {};
    const GfxMatrixData w = GfxWorldData(m);
    GfxVector lo, hi;
    bool any = false;
    GrowBounds(m, w, lo, hi, any);
    // A subtree with no vertices gets a zero-size box at the model's world position.
    if (!any) lo = hi = {w.e[3][0], w.e[3][1], w.e[3][2]};
    *minimum = lo;
    *maximum = hi;
    return model;
}

int32_t GfxGetModelVertexCount(GfxModel model) {
    GfxModelObj* m = Find(model);
    return m ? static_cast<int32_t>(m->vertices.size()) : 0;
}

GfxModel GfxGetModelVertex(GfxModel model, int32_t number, GfxVector* out) {
    GfxModelObj* m = Find(model);
    // Vertex numbers start at 1.
    if (!m || !out || number < 1 || number > static_cast<int32_t>(m->vertices.size())) return {};
    *out = m->vertices[number - 1];
    return model;
}

int32_t GfxForEachPolygon(GfxModel model, GfxPolygonCallback callback) {
    if (!callback) return 0;
    return WalkPolygons(model, [&](GfxPolygon p) { callback(p); });
}

int32_t GfxForEachPolygonWithInt(GfxModel model, GfxPolygonIntCallback callback, int32_t value) {
    if (!callback) return 0;
    return WalkPolygons(model, [&](GfxPolygon p) { callback(p, value); });
}

int32_t GfxForEachPolygonWithPointer(GfxModel model, GfxPolygonPointerCallback callback, void* value) {
    if (!callback) return 0;
    return WalkPolygons(model, [&](GfxPolygon p) { callback(p, value); });
}

GfxMaterial GfxGetPolygonMaterial(GfxPolygon polygon) {
    GfxPolygonObj* p = GfxLookup<GfxPolygonObj>(polygon);
    return p ? GfxHandleOf(p->material) : GfxMaterial{};
}

GfxPolygon GfxSetPolygonMode(GfxPolygon polygon, int32_t mode) {
    GfxPolygonObj* p = GfxLookup<GfxPolygonObj>(polygon);
    // Accepts modes 1 to 4 only.
    if (!p || mode < 1 || mode > 4) return {};
    p->mode = mode;
    return polygon;
}

int32_t GfxGetPolygonMode(GfxPolygon polygon) {
    GfxPolygonObj* p = GfxLookup<GfxPolygonObj>(polygon);
    return p ? p->mode : 0;
}

GfxMaterial GfxSetMaterialAmbient(GfxMaterial material, GfxFixed value) {
    return SetCoefficient(material, &GfxMaterialObj::ambient, value);
}

GfxMaterial GfxSetMaterialDiffuse(GfxMaterial material, GfxFixed value) {
    return SetCoefficient(material, &GfxMaterialObj::diffuse, value);
}

GfxMaterial GfxSetMaterialSpecular(GfxMaterial material, GfxFixed value) {
    return SetCoefficient(material, &GfxMaterialObj::specular, value);
}

GfxMaterial GfxSetMaterialOpacity(GfxMaterial material, GfxFixed value) {
    return SetCoefficient(material, &GfxMaterialObj::opacity, value);
}

GfxFixed GfxGetMaterialOpacity(GfxMaterial material) {
    GfxMaterialObj* m = FindMaterial(material);
    return m ? m->opacity : 0;
}

GfxMaterial GfxSetMaterialColour(GfxMaterial material, GfxFixed red, GfxFixed green, GfxFixed blue) {
    GfxMaterialObj* m = FindMaterial(material);
    if (!m) return {};
    m->red = Clamp01(red);
    m->green = Clamp01(green);
    m->blue = Clamp01(blue);
    return material;
}

GfxMaterial GfxSetMaterialLightingMode(GfxMaterial material, int32_t mode) {
    GfxMaterialObj* m = FindMaterial(material);
    if (!m || mode < GFX_LIGHTING_NONE || mode > GFX_LIGHTING_SMOOTH) return {};
    m->lightingMode = mode;
    return material;
}

GfxMaterial GfxSetMaterialTextureMode(GfxMaterial material, int32_t mode) {
    GfxMaterialObj* m = FindMaterial(material);
    if (!m || (mode != GFX_TEXTURE_LIT && mode != GFX_TEXTURE_BRIGHT)) return {};
    m->textureMode = mode;
    return material;
}

GfxMaterial GfxSetMaterialTexture(GfxMaterial material, GfxTexture texture) {
    GfxMaterialObj* m = FindMaterial(material);
    if (!m) return {};
    GfxTextureObj* t = GfxLookup<GfxTextureObj>(texture);
    // A null handle clears the texture. A non-null handle that is not a live texture is refused
    // and changes nothing.
    if (texture && !t) return {};
    // The new texture gains its use before the old one gives its use back. That way, setting the
    // texture a material already has never releases it first.
    if (t) GfxUseTexture(t);
    if (m->texture) GfxReleaseTexture(m->texture);
    m->texture = t;
    return material;
}

GfxTexture GfxGetMaterialTexture(GfxMaterial material) {
    GfxMaterialObj* m = FindMaterial(material);
    return m ? GfxHandleOf(m->texture) : GfxTexture{};
}
