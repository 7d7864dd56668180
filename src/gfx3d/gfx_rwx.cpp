// The ".rwx" model script reader (docs/rwx-format.md).
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "gfx3d/gfx_model.h"
#include "gfx3d/gfx_objects.h"
#include "gfx3d/gfx_rwx.h"

namespace {

// MAX_FILE_SIZE is 16 << 20 bytes (16 MiB), the cap that ReadModelFile passes to GfxReadFileBytes.
constexpr size_t MAX_FILE_SIZE = 16u << 20;
// Clump checks nesting against this on entry. Top-level clumps are depth 1, so reading fails when
// a 33rd clumpbegin opens inside 32 open clumps.
constexpr int32_t MAX_DEPTH = 32;
// The vertex command fails once a clump already holds this many vertices. Counts and 1-based
// indexes therefore stay within int32_t.
constexpr int32_t MAX_VERTICES = 65535;
// The largest corner count a polygon command accepts. It also sizes the fixed stack arrays that
// Clump fills per polygon.
constexpr int32_t MAX_CORNERS = 64;
// The default magnitude bound in Real, so coordinates, scale factors and uv values above 30000 in
// absolute value are rejected.
constexpr double MAX_COORDINATE = 30000.0;
constexpr double PI = 3.14159265358979323846;

// The parsing helpers throw this with a GFX error code. Read catches it, destroys the partly built
// clumps and reports the code through GfxSetError.
struct Failure {
    int32_t code;
};

// Keywords, option words and texture names are all compared after this ASCII lowering, so the
// script is case-insensitive.
std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// Splits the text into lines and each line into whitespace-separated words, skipping lines that
// hold no words.
class Reader {
  public:
    // Only a reference to text is kept, and the words are views into it, so the string must
    // outlive the Reader and every Words() result.
    explicit Reader(const std::string& text) : text_(text) {}

    // The next line's words; false at the end of the text.
    bool NextLine() {
        words_.clear();
        // Keeps going until a line yields a word, so blank lines and lines holding only a comment
        // are passed over.
        while (pos_ < text_.size() && words_.empty()) {
            size_t end = text_.find('\n', pos_);
            if (end == std::string::npos) end = text_.size();
            std::string_view line(text_.data() + pos_, end - pos_);
            // Steps past the newline. On a last line without one, pos_ becomes size() + 1, which
            // still ends the loop.
            pos_ = end + 1;
            const size_t hash = line.find('#');
            // Everything from '#' to the end of the line is a comment.
            if (hash != std::string_view::npos) line = line.substr(0, hash);
            size_t i = 0;
            while (i < line.size()) {
                while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
                    ++i;
                const size_t start = i;
                while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                    ++i;
                if (i > start) words_.push_back(line.substr(start, i - start));
            }
        }
        // True only when a line with a word was found, so callers may read Words()[0] right after
        // a true result.
        return !words_.empty();
    }

    // The words stay valid only until the next NextLine call, which clears the vector.
    const std::vector<std::string_view>& Words() const { return words_; }

  private:
    const std::string& text_;
    size_t pos_ = 0;
    std::vector<std::string_view> words_;
};

// The whole word must parse as a finite double within ±limit, or Failure is thrown. For example,
// "1.5x" fails because from_chars stops at 'x'.
double Real(std::string_view w, double limit = MAX_COORDINATE) {
    double v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v) || std::fabs(v) > limit)
        throw Failure{GFX_ERROR_BAD_FORMAT};
    return v;
}

// The whole word must be a decimal int32_t. Values too large for int32_t make from_chars report an
// error, which becomes a Failure.
int32_t Integer(std::string_view w) {
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size()) throw Failure{GFX_ERROR_BAD_FORMAT};
    return v;
}

GfxFixed Fixed(std::string_view w) {
    return GfxRealToFixed(Real(w));
}

// Reads colour, surface and opacity factors. The value is converted to fixed point and clamped to
// [0, GFX_ONE], so 1.5 gives GFX_ONE and -0.2 gives 0.
GfxFixed Unit(std::string_view w) {
    return std::clamp<GfxFixed>(GfxRealToFixed(Real(w)), 0, GFX_ONE);
}

// The surface state that the next polygons take.
struct Surface {
    // A new top-level clump starts white, with a quarter ambient, three quarters diffuse, no
    // specular, full opacity, flat lighting, two sides and no texture.
    GfxFixed colour[3] = {GFX_ONE, GFX_ONE, GFX_ONE};
    GfxFixed ambient = GFX_ONE / 4, diffuse = GFX_ONE * 3 / 4, specular = 0, opacity = GFX_ONE;
    int32_t lighting = GFX_LIGHTING_FLAT;
    bool oneSided = false;
    GfxTextureObj* texture = nullptr;
};

// Serves a single read. pending_ and loaded_ collect what that read created so it can be torn down
// or trimmed afterwards.
class ModelBuilder {
  public:
    // At the top level, modelbegin and modelend are ignored and every other line must open a
    // clump. On any failure the result is null with the error code set.
    GfxModelObj* Read(const std::string& text) {
        Reader r(text);
        GfxModelObj* root = nullptr;
        int32_t topLevel = 0;
        try {
            while (r.NextLine()) {
                const std::string key = Lower(r.Words()[0]);
                if (key == "modelbegin" || key == "modelend") continue;
                if (key != "clumpbegin") throw Failure{GFX_ERROR_BAD_FORMAT};
                GfxModelObj* clump = Clump(r, 1, Surface{});
                // The first clump becomes the root. For three top-level clumps A, B and C, the
                // root becomes a new empty model with children A, B and C.
                if (++topLevel == 1) {
                    root = clump;
                } else {
                    // Several clumps at the top hang under an empty root.
                    if (topLevel == 2) {
                        GfxModelObj* wrapper = GfxNewModel();
                        Attach(wrapper, root);
                        root = wrapper;
                    }
                    Attach(root, clump);
                }
            }
            // A script with no clump at all, for example only modelbegin and modelend, is a format
            // error.
            if (!root) throw Failure{GFX_ERROR_BAD_FORMAT};
        } catch (const Failure& f) {
            // root may be the wrapper made above, which is not in pending_. Discard checks for
            // that case.
            Discard(root);
            GfxSetError(f.code);
            return nullptr;
        } catch (const std::bad_alloc&) {
            Discard(root);
            GfxSetError(GFX_ERROR_NO_MEMORY);
            return nullptr;
        }
        // Textures loaded during this read that no material used are erased even when the read
        // succeeds.
        DropUnusedTextures();
        return root;
    }

  private:
    // Clumps appear in creation order, and a parent is pushed before its body is read, so parents
    // always precede their children.
    std::vector<GfxModelObj*> pending_;  // clumps being read, destroyed on failure

    // Links both ways. Discard relies on the parent pointer to tell attached clumps from free
    // ones.
    static void Attach(GfxModelObj* parent, GfxModelObj* child) {
        child->parent = parent;
        parent->children.push_back(child);
    }

    // Clumps come after their parents in pending_: going backwards, each unattached clump
    // takes with it only clumps already passed.
    void Discard(GfxModelObj* root) {
        // Decided before the loop, because the loop may destroy root.
        const bool rootPending = std::find(pending_.begin(), pending_.end(), root) != pending_.end();
        for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
            if (!(*it)->parent) GfxDestroyModelObj(*it);
        // A root outside pending_ is the wrapper from Read. Clumps attached to it have a parent,
        // so the loop skipped them and they go with the wrapper.
        if (root && !rootPending) GfxDestroyModelObj(root);
        pending_.clear();
        DropUnusedTextures();
    }

    // Textures read for this model that no material came to show.
    void DropUnusedTextures() {
        // Each texture is looked up again by id, since it may already be gone. Textures that are
        // used or owned are kept.
        for (uint32_t id : loaded_) {
            auto* t = static_cast<GfxTextureObj*>(GfxFindObject(id, GfxKind::TEXTURE));
            if (t && t->useCount == 0 && !t->owned) GfxErase(t);
        }
    }

    std::vector<uint32_t> loaded_;

    // A texture already registered under the lowered name is reused. Otherwise "<name>.bmp" is
    // loaded and its id recorded in loaded_ for cleanup. A failed load throws the library's last
    // error code.
    GfxTextureObj* Texture(std::string_view name) {
        const std::string n = Lower(name);
        if (GfxTextureObj* t = GfxFindNamedTexture(n)) return t;
        GfxTextureObj* t = GfxLoadTextureFile(n + ".bmp", true);
        if (!t) throw Failure{GfxState().lastError};
        loaded_.push_back(t->id);
        return t;
    }

    // Creates a material on m from the current surface. A texture gets a use counted through
    // GfxUseTexture, which is what keeps DropUnusedTextures from erasing it.
    static GfxMaterialObj* Material(GfxModelObj* m, const Surface& s) {
        GfxMaterialObj* mat = GfxNewMaterial(m);
        mat->red = s.colour[0];
        mat->green = s.colour[1];
        mat->blue = s.colour[2];
        mat->ambient = s.ambient;
        mat->diffuse = s.diffuse;
        mat->specular = s.specular;
        mat->opacity = s.opacity;
        mat->lightingMode = s.lighting;
        mat->oneSided = s.oneSided;
        mat->texture = s.texture;
        if (s.texture) GfxUseTexture(s.texture);
        return mat;
    }

    // The count includes the keyword itself, so "tag 5" needs 2.
    static void Expect(const std::vector<std::string_view>& w, size_t count) {
        if (w.size() != count) throw Failure{GFX_ERROR_BAD_FORMAT};
    }

    // Reads lines up to the matching clumpend, recursing on clumpbegin. surface is a copy, so a
    // nested clump starts from its parent's state and its changes never reach the parent.
    GfxModelObj* Clump(Reader& r, int32_t depth, Surface surface) {
        if (depth > MAX_DEPTH) throw Failure{GFX_ERROR_BAD_FORMAT};
        GfxModelObj* m = GfxNewModel();
        // Registered before any parsing can throw, so Discard can destroy this clump if its body
        // fails.
        pending_.push_back(m);
        // Consecutive polygons share one material until a surface command resets it. For example,
        // colour, two triangles, opacity, then a quad creates two materials.
        GfxMaterialObj* material = nullptr;  // the one the last polygon took, while unchanged
        // Two floats per vertex in vertex order, so 1-based vertex k has u at 2(k-1) and v at
        // 2(k-1)+1.
        std::vector<float> uv;               // u and v of each vertex
        while (r.NextLine()) {
            const auto& w = r.Words();
            const std::string key = Lower(w[0]);
            if (key == "clumpend") {
                Expect(w, 1);
                GfxFinishModel(m);
                return m;
            }
            if (key == "clumpbegin") {
                Expect(w, 1);
                // The child is attached only after it returns. If it throws, it stays unattached
                // in pending_ and Discard destroys it directly.
                Attach(m, Clump(r, depth + 1, surface));
            } else if (key == "tag") {
                Expect(w, 2);
                m->tag = Integer(w[1]);
            } else if (key == "hidden") {
                Expect(w, 1);
                m->state = GFX_HIDDEN;
            } else if (key == "facing") {
                Expect(w, 1);
                m->facing = true;
            } else if (key == "transform") {
                Expect(w, 17);
                // Row-major fill: word 1+i goes to row i/4, column i%4. For example, the sixth
                // number (i = 5) lands in e[1][1].
                for (int i = 0; i < 16; ++i)
                    m->modelling.e[i / 4][i % 4] = Fixed(w[1 + i]);
            } else if (key == "translate") {
                Expect(w, 4);
                // Each translate, scale or rotate is multiplied into the current matrix, so the
                // transforms compose in script order.
                m->modelling =
                    GfxMultiplyData(m->modelling, GfxTranslationData(Fixed(w[1]), Fixed(w[2]), Fixed(w[3])));
            } else if (key == "scale") {
                Expect(w, 4);
                m->modelling =
                    GfxMultiplyData(m->modelling, GfxScaleData(Fixed(w[1]), Fixed(w[2]), Fixed(w[3])));
            } else if (key == "rotate") {
                Expect(w, 5);
                // The angle is in degrees, bounded by 36000 rather than the coordinate bound, and
                // is passed on as cosine and sine. For example, 90 gives cos ≈ 0 and sin = 1.
                const double a = Real(w[4], 36000.0) * PI / 180.0;
                m->modelling = GfxMultiplyData(
                    m->modelling,
                    GfxRotationData(Real(w[1]), Real(w[2]), Real(w[3]), std::cos(a), std::sin(a)));
            } else if (key == "color" || key == "colour") {
                Expect(w, 4);
                for (int i = 0; i < 3; ++i)
                    surface.colour[i] = Unit(w[1 + i]);
                // Any surface change clears material, so the next polygon gets a fresh one.
                material = nullptr;
            } else if (key == "surface") {
                Expect(w, 4);
                surface.ambient = Unit(w[1]);
                surface.diffuse = Unit(w[2]);
                surface.specular = Unit(w[3]);
                material = nullptr;
            } else if (key == "opacity") {
                Expect(w, 2);
                surface.opacity = Unit(w[1]);
                material = nullptr;
            } else if (key == "lightsampling") {
                Expect(w, 2);
                const std::string mode = Lower(w[1]);
                if (mode == "facet")
                    surface.lighting = GFX_LIGHTING_FLAT;
                else if (mode == "vertex")
                    surface.lighting = GFX_LIGHTING_SMOOTH;
                else if (mode == "none")
                    surface.lighting = GFX_LIGHTING_NONE;
                else
                    throw Failure{GFX_ERROR_BAD_FORMAT};
                material = nullptr;
            } else if (key == "sides") {
                Expect(w, 2);
                const std::string sides = Lower(w[1]);
                if (sides != "one" && sides != "both") throw Failure{GFX_ERROR_BAD_FORMAT};
                surface.oneSided = sides == "one";
                material = nullptr;
            } else if (key == "texture") {
                Expect(w, 2);
                // The word "null", in any case, clears the texture. Any other name is looked up or
                // loaded.
                surface.texture = Lower(w[1]) == "null" ? nullptr : Texture(w[1]);
                material = nullptr;
            } else if (key == "vertex") {
                // Accepts "vertex x y z" or "vertex x y z uv u v". Without uv, the vertex gets u =
                // v = 0.
                if (w.size() != 4 && !(w.size() == 7 && Lower(w[4]) == "uv"))
                    throw Failure{GFX_ERROR_BAD_FORMAT};
                // Checked before the push, so a clump never exceeds MAX_VERTICES vertices.
                if (static_cast<int32_t>(m->vertices.size()) >= MAX_VERTICES)
                    throw Failure{GFX_ERROR_BAD_FORMAT};
                m->vertices.push_back({Fixed(w[1]), Fixed(w[2]), Fixed(w[3])});
                uv.push_back(w.size() == 7 ? static_cast<float>(Real(w[5])) : 0.0f);
                uv.push_back(w.size() == 7 ? static_cast<float>(Real(w[6])) : 0.0f);
            } else if (key == "triangle" || key == "quad" || key == "polygon") {
                // A triangle takes 3 indexes and a quad 4. A polygon gives its count first:
                // "polygon 5 1 2 3 4 5" has first = 2, count = 5 and 7 words in all.
                size_t first = 1, count = key == "triangle" ? 3 : 4;
                if (key == "polygon") {
                    // Makes sure w[1] exists before the count is read.
                    if (w.size() < 2) throw Failure{GFX_ERROR_BAD_FORMAT};
                    const int32_t n = Integer(w[1]);
                    if (n < 3 || n > MAX_CORNERS) throw Failure{GFX_ERROR_BAD_FORMAT};
                    count = static_cast<size_t>(n);
                    first = 2;
                }
                // Runs after count is known to be at most MAX_CORNERS, so the arrays below cannot
                // overflow.
                Expect(w, first + count);
                int32_t corners[MAX_CORNERS];
                float u[MAX_CORNERS], v[MAX_CORNERS];
                for (size_t i = 0; i < count; ++i) {
                    const int32_t index = Integer(w[first + i]);
                    // Indexes are 1-based and must name a vertex already read in this clump. Index
                    // 1 becomes corner 0.
                    if (index < 1 || index > static_cast<int32_t>(m->vertices.size()))
                        throw Failure{GFX_ERROR_BAD_FORMAT};
                    corners[i] = index - 1;
                    u[i] = uv[(index - 1) * 2];
                    v[i] = uv[(index - 1) * 2 + 1];
                }
                if (!material) material = Material(m, surface);
                GfxAddPolygon(m, material, corners, u, v, static_cast<int32_t>(count));
            } else {
                throw Failure{GFX_ERROR_BAD_FORMAT};
            }
        }
        // The text ended before this clump's clumpend.
        throw Failure{GFX_ERROR_BAD_FORMAT};  // the clump never ended
    }
};

}  // namespace

// Returns an empty handle without setting an error when the library is not open. On failure, Read
// has already set the error code.
GfxModel GfxReadModelText(const std::string& text) {
    if (!GfxState().open) return {};
    ModelBuilder builder;
    GfxModelObj* m = builder.Read(text);
    if (m) GfxSetError(GFX_ERROR_NONE);
    return GfxHandleOf(m);
}

namespace {

// The text of a model file of at most MAX_FILE_SIZE bytes; false, with the error code, when it
// cannot be read.
bool ReadModelFile(const std::string& path, std::string& text, int32_t& error) {
    error = GfxReadFileBytes(path, MAX_FILE_SIZE, text);
    return error == GFX_ERROR_NONE;
}

}  // namespace

// Resolves fileName through GfxFindFile and reads at most MAX_FILE_SIZE bytes before parsing. A
// missing file or a read error sets its code and returns an empty handle.
GfxModel GfxReadModel(const char* fileName) {
    if (!GfxState().open || !fileName) return {};
    const std::string path = GfxFindFile(fileName);
    if (path.empty()) {
        GfxSetError(GFX_ERROR_NOT_FOUND);
        return {};
    }
    std::string text;
    int32_t error = GFX_ERROR_NONE;
    if (!ReadModelFile(path, text, error)) {
        GfxSetError(error);
        return {};
    }
    return GfxReadModelText(text);
}
