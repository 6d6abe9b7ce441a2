/*
 * Turns JSON scene, scene part and prefab files into objects of a World, or into a list of errors.
 * ContentStore finds, limits and parses the files; SceneInstantiator drives a Builder that works
 * in three passes: create objects and components, apply the queued fields, then run the validation
 * of the component types. Fields wait because they may refer by id to objects built later. A later
 * pass runs only when the earlier ones added no error, and a failed build is rolled back. Building
 * happens inside a world load, which a successful scene load leaves open for the caller to end.
 */
#include "engine/scene/SceneFile.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace eng {

// ---- content store ---------------------------------------------------------

ContentStore::ContentStore(std::string root) : root_(std::move(root)) {}

// Maps a content path to a real one, with an empty string as the refusal. A leading slash is
// refused because joining an absolute path would discard root_. With root_ "content",
// "scenes/a.json" becomes "content/scenes/a.json".
std::string ContentStore::resolve(const std::string& relPath) const {
    if (relPath.empty() || relPath.front() == '/' || relPath.find('\\') != std::string::npos ||
        relPath.find('\0') != std::string::npos)
        return {};
    fs::path p(relPath);
    // Whole path parts are compared, so "../a.json" is refused while a name such as "a..b.json"
    // passes.
    for (auto& part : p)
        if (part == "..") return {};
    return (fs::path(root_) / p).string();
}

bool ContentStore::readJson(const std::string& relPath, json& out, std::vector<ContentError>& errors) const {
    std::string full = resolve(relPath);
    if (full.empty()) {
        errors.push_back({relPath, "", "path must be relative to the content folder and stay inside it"});
        return false;
    }
    // The error_code form turns a missing file into an error entry instead of an exception.
    std::error_code ec;
    auto size = fs::file_size(full, ec);
    if (ec) {
        errors.push_back({relPath, "", "cannot read file (" + ec.message() + ")"});
        return false;
    }
    // The size is checked before reading, so an oversized file is not pulled into memory.
    if (size > limits.maxFileBytes) {
        errors.push_back({relPath, "", "file is " + std::to_string(size) + " bytes, more than the limit of " +
                                           std::to_string(limits.maxFileBytes)});
        return false;
    }
    std::ifstream in(full, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return parseJson(ss.str(), relPath, out, errors);
}

bool ContentStore::parseJson(const std::string& text, const std::string& file, json& out,
                             std::vector<ContentError>& errors) const {
    // Holds the limit for text handed in directly as well as for text from readJson().
    if (text.size() > limits.maxFileBytes) {
        errors.push_back({file, "", "file is larger than the limit of " + std::to_string(limits.maxFileBytes) + " bytes"});
        return false;
    }
    // Depth is checked on the raw text first: much cheaper than a parser callback.
    const int maxDepth = limits.maxDepth;
    // Counts open brackets outside strings: with a limit of 2, "[[1]]" passes and "[[[" stops at
    // the third. Whether brackets match is left to the parser.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (inString) {
            // An escape skips the character after it, so an escaped quote does not end the string.
            if (ch == '\\') ++i;
            else if (ch == '"') inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (++depth > maxDepth) {
                errors.push_back({file, "", "nesting deeper than " + std::to_string(maxDepth)});
                return false;
            }
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    try {
        // out is assigned only when parsing succeeds; a parse error leaves it as it was.
        out = json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/false);
    } catch (const json::exception& e) {
        std::string what = e.what();
        // The library's messages open with a bracketed exception id; the text after it is kept.
        auto pos = what.find("] ");
        errors.push_back({file, "", "malformed JSON: " + (pos == std::string::npos ? what : what.substr(pos + 2))});
        return false;
    }
    return true;
}

std::vector<std::string> ContentStore::listJsonFiles() const {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(root_, ec)) return out;
    // An error raised while stepping goes to ec and ends the walk, keeping the files found so far.
    for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // generic_string() gives forward slashes, which matters because resolve() refuses
        // backslashes.
        if (it->is_regular_file() && it->path().extension() == ".json")
            out.push_back(fs::relative(it->path(), root_).generic_string());
    }
    // Directory order is unspecified; sorting makes the list repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// ---- instantiation -------------------------------------------------------------

namespace {

// JSON Pointer: "~" and "/" inside a key are escaped, so the path stays unambiguous.
std::string jpath(const std::string& base, const std::string& key) {
    // Key "a/b~c" under "/objects" becomes "/objects/a~1b~0c".
    std::string out = base + "/";
    for (char ch : key) {
        if (ch == '~')
            out += "~0";
        else if (ch == '/')
            out += "~1";
        else
            out += ch;
    }
    return out;
}
// List items use their zero-based index: the third object is "/objects/2".
std::string jpath(const std::string& base, std::size_t i) { return base + "/" + std::to_string(i); }

// One file's id table; prefabs get their own. A scene part also sees its scene's ids.
struct IdScope {
    // Filled by registerId() while objects are built and read when the fields are applied.
    std::map<std::string, GameObject*> ids;
    // Set for scene parts and null otherwise; it points at the caller's table, which must outlive
    // the build.
    const SceneIds* outer = nullptr;

    GameObject* outerObject(const std::string& id) const {
        if (!outer) return nullptr;
        auto it = outer->find(id);
        // An entry whose reference gives null counts as absent, so its id may be taken again.
        return it == outer->end() ? nullptr : it->second.get();
    }
};

// Gives field readers the ids visible from one file: its own first, then those of the outer scene.
// A prefab's scope has no outer table, so the fields inside a prefab cannot name objects of the
// file that places it.
class ScopeContext : public FieldReadContext {
public:
    explicit ScopeContext(const IdScope& s) : scope_(s) {}
    GameObject* resolveId(const std::string& id, std::string& err) override {
        auto it = scope_.ids.find(id);
        if (it != scope_.ids.end()) return it->second;
        if (GameObject* go = scope_.outerObject(id)) return go;
        err = "dangling reference: no object with id \"" + id + "\" in this file" +
              (scope_.outer ? " or its scene" : "");
        return nullptr;
    }

private:
    const IdScope& scope_;
};

// Field assignments wait until every object of the file exists.
struct PendingFields {
    // These pointers own nothing: the field JSON belongs to the input document or to
    // Builder::prefabDocs, and the scope to Builder::scopes, so both must live until the fields
    // are applied.
    Component* component;
    const json* fields;
    std::string file;
    std::string where;
    const IdScope* scope;
};

// State of one build. It is created by listing its members in order, so a member added, removed or
// moved has to be matched in each of those lists; made and outerParent, declared further down, are
// the last two. Many problems are recorded without stopping, so that one run can report several.
struct Builder {
    World& world;
    const ContentStore& content;
    std::vector<ContentError>& errors;
    std::vector<GameObject*> created;  // roots made by this build
    std::vector<PendingFields> pending;
    // unique_ptr keeps each scope at a fixed address while the vector grows, since pending entries
    // point at them.
    std::vector<std::unique_ptr<IdScope>> scopes;
    // Parsed prefab files are kept until the build ends, because pending fields point into their
    // JSON.
    std::vector<std::unique_ptr<json>> prefabDocs;
    // Runs over the whole build, nested prefabs included, and is not reset per file.
    std::size_t objectCount = 0;
    int prefabDepth = 0;

    void error(const std::string& file, const std::string& where, const std::string& reason) {
        errors.push_back({file, where, reason});
    }

    // Null means the key is absent. A key whose value is JSON null gives a real pointer and goes
    // on to the type check.
    static const json* member(const json& o, const char* k) {
        auto it = o.find(k);
        return it == o.end() ? nullptr : &*it;
    }

    bool readVec(const json& j, Vec3& out, const std::string& file, const std::string& where) {
        std::string err;
        if (!FieldCodec<Vec3>::read(j, out, nullptr, err)) {
            error(file, where, err);
            return false;
        }
        return true;
    }

    // Applies name/tag/layer/active/transform keys common to objects and prefab instances.
    bool applyObjectKeys(GameObject& go, const json& o, const std::string& file, const std::string& where) {
        // An absent key leaves the object as it is, which is how a prefab instance keeps the
        // values set by the prefab. A key of the wrong type is reported and the rest are still
        // applied.
        bool ok = true;
        if (auto* v = member(o, "name")) {
            if (v->is_string()) go.setName(v->get<std::string>());
            else error(file, jpath(where, "name"), "expected a text"), ok = false;
        }
        if (auto* v = member(o, "tag")) {
            if (v->is_string()) go.setTag(v->get<std::string>());
            else error(file, jpath(where, "tag"), "expected a text"), ok = false;
        }
        if (auto* v = member(o, "layer")) {
            // The range is checked as long long before narrowing, so 4294967297 is refused rather
            // than wrapping to layer 1.
            if (v->is_number_integer() && v->get<long long>() >= 0 && v->get<long long>() <= 31)
                go.setLayer(v->get<int>());
            else
                error(file, jpath(where, "layer"), "unknown layer (expected an integer 0..31)"), ok = false;
        }
        // Position, rotation and scale are all local, so they are relative to the parent.
        Vec3 p;
        if (auto* v = member(o, "position")) {
            if (readVec(*v, p, file, jpath(where, "position"))) go.transform().setLocalPosition(p);
            else ok = false;
        }
        if (auto* v = member(o, "rotation")) {
            Quat q;
            std::string err;
            if (FieldCodec<Quat>::read(*v, q, nullptr, err)) go.transform().setLocalRotation(q);
            else error(file, jpath(where, "rotation"), err), ok = false;
        }
        if (auto* v = member(o, "scale")) {
            if (readVec(*v, p, file, jpath(where, "scale"))) go.transform().setLocalScale(p);
            else ok = false;
        }
        if (auto* v = member(o, "active")) {
            if (v->is_boolean()) go.setActive(v->get<bool>());
            else error(file, jpath(where, "active"), "expected a bool"), ok = false;
        }
        return ok;
    }

    // An id is optional, but without one no field can refer to the object. Ids must be unique
    // within a file, and those of a part must also differ from the ids of its scene, so that a
    // reference has one possible target.
    bool registerId(IdScope& scope, const json& o, GameObject& go, const std::string& file, const std::string& where) {
        auto* v = member(o, "id");
        if (!v) return true;
        if (!v->is_string() || v->get<std::string>().empty()) {
            error(file, jpath(where, "id"), "expected a non-empty text");
            return false;
        }
        auto id = v->get<std::string>();
        if (scope.outerObject(id)) {
            error(file, jpath(where, "id"), "duplicate id \"" + id + "\" (its scene has it)");
            return false;
        }
        // emplace() leaves the first owner of an id in place when a second object claims it.
        if (!scope.ids.emplace(id, &go).second) {
            error(file, jpath(where, "id"), "duplicate id \"" + id + "\"");
            return false;
        }
        return true;
    }

    // Builds one object, then its components, then its children, depth first. Null means a problem
    // was met here or below, though the object may already exist; it stays until rollback(). The
    // where path grows on the way down, for example "/objects/0/children/1/components/0".
    GameObject* buildObject(const json& o, GameObject* parent, IdScope& scope, const std::string& file,
                            const std::string& where) {
        if (!o.is_object()) {
            error(file, where, "expected an object");
            return nullptr;
        }
        // The count goes up before the prefab branch, so placing a prefab costs two for its root:
        // one here and one in the nested call that builds it.
        if (++objectCount > content.limits.maxObjects) {
            error(file, where, "too many objects (limit " + std::to_string(content.limits.maxObjects) + ")");
            return nullptr;
        }
        if (auto* pf = member(o, "prefab")) return buildPrefabInstance(o, *pf, parent, scope, file, where);

        static const char* allowed[] = {"id", "name", "tag", "layer", "active", "position", "rotation",
                                        "scale", "components", "children", "comment"};
        bool ok = true;
        for (auto it = o.begin(); it != o.end(); ++it)
            if (std::find_if(std::begin(allowed), std::end(allowed), [&](const char* a) { return it.key() == a; }) ==
                std::end(allowed))
                error(file, jpath(where, it.key()), "unknown key"), ok = false;

        std::string name = "GameObject";
        // A name of the wrong type leaves the default here; applyObjectKeys() reports it.
        if (auto* v = member(o, "name"); v && v->is_string()) name = v->get<std::string>();
        GameObject& go = world.createObject(name, parent);
        // Records just the top objects of this build: outerParent is null for scenes and the given
        // parent for a prefab, so deeper objects do not match.
        if (parent == outerParent) created.push_back(&go);
        ok &= registerId(scope, o, go, file, where);
        ok &= applyObjectKeys(go, o, file, where);

        if (auto* comps = member(o, "components")) {
            if (!comps->is_array()) {
                error(file, jpath(where, "components"), "expected a list");
                ok = false;
            } else {
                // The &= operator evaluates its right side even after a failure, so the rest of
                // the list is still built and checked. The children below work the same way.
                for (std::size_t i = 0; i < comps->size(); ++i)
                    ok &= buildComponent(go, (*comps)[i], scope, file, jpath(jpath(where, "components"), i));
            }
        }
        if (auto* kids = member(o, "children")) {
            if (!kids->is_array()) {
                error(file, jpath(where, "children"), "expected a list");
                ok = false;
            } else {
                for (std::size_t i = 0; i < kids->size(); ++i)
                    ok &= buildObject((*kids)[i], &go, scope, file, jpath(jpath(where, "children"), i)) != nullptr;
            }
        }
        return ok ? &go : nullptr;
    }

    bool buildComponent(GameObject& go, const json& c, IdScope& scope, const std::string& file,
                        const std::string& where) {
        if (!c.is_object()) {
            error(file, where, "expected an object");
            return false;
        }
        bool ok = true;
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled" && it.key() != "comment")
                error(file, jpath(where, it.key()), "unknown key"), ok = false;
        auto* t = member(c, "type");
        if (!t || !t->is_string()) {
            error(file, jpath(where, "type"), "missing component type");
            return false;
        }
        const TypeInfo* type = TypeRegistry::find(t->get<std::string>());
        if (!type) {
            error(file, jpath(where, "type"), "unknown component type \"" + t->get<std::string>() + "\"");
            return false;
        }
        // A type can be registered without a create function; it is then known by name but cannot
        // be placed on an object.
        if (!type->create) {
            error(file, jpath(where, "type"), "component type \"" + type->name + "\" cannot be created");
            return false;
        }
        Component* comp = go.addComponent(*type);
        if (!comp) return false;
        // Remembered for validateComponents(), including components that list no fields and so
        // keep their defaults.
        made.push_back({comp, file, where});
        if (auto* e = member(c, "enabled")) {
            if (e->is_boolean()) comp->setEnabled(e->get<bool>());
            else error(file, jpath(where, "enabled"), "expected a bool"), ok = false;
        }
        if (auto* f = member(c, "fields")) {
            if (!f->is_object()) {
                error(file, jpath(where, "fields"), "expected an object");
                ok = false;
            } else {
                pending.push_back({comp, f, file, jpath(where, "fields"), &scope});
            }
        }
        return ok;
    }

    // Places a prefab and then lays the instance's own keys over its root. Components and children
    // are not accepted as keys here: an instance can change the root's object keys and the fields
    // of components the root already has.
    GameObject* buildPrefabInstance(const json& o, const json& pf, GameObject* parent, IdScope& outer,
                                    const std::string& file, const std::string& where) {
        static const char* allowed[] = {"prefab", "id", "name", "tag", "layer", "active",
                                        "position", "rotation", "scale", "fields", "comment"};
        bool ok = true;
        for (auto it = o.begin(); it != o.end(); ++it)
            if (std::find_if(std::begin(allowed), std::end(allowed), [&](const char* a) { return it.key() == a; }) ==
                std::end(allowed))
                error(file, jpath(where, it.key()), "unknown key"), ok = false;
        if (!pf.is_string()) {
            error(file, jpath(where, "prefab"), "expected a prefab path");
            return nullptr;
        }
        // The prefab's own fields are queued during this call, ahead of the overrides below.
        // applyPending() goes in queue order, so the instance wins: a light range of 10 in the
        // prefab and 25 in the instance ends as 25.
        GameObject* root = buildPrefab(pf.get<std::string>(), parent, file, jpath(where, "prefab"));
        if (!root) return nullptr;
        if (!parent) {
            // buildPrefab registered the root in `created` already.
        }
        // The id goes into the scope of the placing file, so that file can refer to the prefab's
        // root without seeing the ids inside the prefab.
        ok &= registerId(outer, o, *root, file, where);
        ok &= applyObjectKeys(*root, o, file, where);
        if (auto* f = member(o, "fields")) {
            if (!f->is_object()) {
                error(file, jpath(where, "fields"), "expected an object of component type to fields");
                ok = false;
            } else {
                for (auto it = f->begin(); it != f->end(); ++it) {
                    const TypeInfo* type = TypeRegistry::find(it.key());
                    std::string w = jpath(jpath(where, "fields"), it.key());
                    if (!type) {
                        error(file, w, "unknown component type \"" + it.key() + "\"");
                        ok = false;
                        continue;
                    }
                    // Overrides are looked up on the root alone; components on the prefab's
                    // children cannot be reached from an instance.
                    Component* comp = root->getComponent(*type);
                    if (!comp) {
                        error(file, w, "the prefab's root has no " + type->name);
                        ok = false;
                        continue;
                    }
                    if (!it.value().is_object()) {
                        error(file, w, "expected an object of fields");
                        ok = false;
                        continue;
                    }
                    // With the placing file's scope, an override can refer to ids of that file but
                    // not to those inside the prefab.
                    pending.push_back({comp, &it.value(), file, w, &outer});
                }
            }
        }
        return ok ? root : nullptr;
    }

    GameObject* buildPrefab(const std::string& path, GameObject* parent, const std::string& fromFile,
                            const std::string& fromWhere) {
        // With a limit of 2, prefabDepth is 0 and then 1 for the first two levels, and the third
        // is refused.
        if (prefabDepth >= content.limits.maxPrefabDepth) {
            error(fromFile, fromWhere, "prefabs nested deeper than " + std::to_string(content.limits.maxPrefabDepth) +
                                           " (a prefab that contains itself?)");
            return nullptr;
        }
        auto doc = std::make_unique<json>();
        std::vector<ContentError> readErrors;
        if (!content.readJson(path, *doc, readErrors)) {
            // Read errors are moved to the place that asked for the prefab, with the original
            // error as the reason.
            for (auto& e : readErrors) error(fromFile, fromWhere, e.text());
            return nullptr;
        }
        // Taken before the move and still good after it: moving the unique_ptr does not move the
        // document.
        const json* d = doc.get();
        prefabDocs.push_back(std::move(doc));
        if (!d->is_object() || !d->contains("root")) {
            error(path, "", "a prefab file needs a \"root\" object");
            return nullptr;
        }
        // An unknown key does not stop the function, but the added error keeps the later passes
        // from running and the build from succeeding.
        for (auto it = d->begin(); it != d->end(); ++it)
            if (it.key() != "root" && it.key() != "name" && it.key() != "comment")
                error(path, jpath("", it.key()), "unknown key");
        // Each instance gets a fresh scope, so two copies of one prefab can hold the same ids and
        // each resolves to its own objects.
        scopes.push_back(std::make_unique<IdScope>());
        IdScope& scope = *scopes.back();
        ++prefabDepth;
        GameObject* root = buildObject((*d)["root"], parent, scope, path, "/root");
        --prefabDepth;
        return root;
    }

    // Needs all objects built and their ids registered. The context is made anew for each entry
    // because entries from different files resolve ids in different scopes.
    bool applyPending() {
        bool ok = true;
        for (auto& p : pending) {
            const TypeInfo& type = p.component->typeInfo();
            ScopeContext ctx(*p.scope);
            for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
                const FieldInfo* f = type.findField(it.key());
                std::string w = jpath(p.where, it.key());
                if (!f) {
                    error(p.file, w, "unknown field \"" + it.key() + "\" of " + type.name);
                    ok = false;
                    continue;
                }
                std::string err;
                if (!f->set(*p.component, it.value(), &ctx, err)) {
                    error(p.file, w, err);
                    ok = false;
                }
            }
        }
        return ok;
    }

    // Runs after all fields are set, since a rule may compare several of them, such as the end of
    // the fog with its start; checking after each field could refuse a valid file halfway.
    bool validateComponents() {
        bool ok = true;
        for (auto& m : made)
            for (auto& e : m.component->typeInfo().validate(*m.component)) {
                error(m.file, m.where, e);
                ok = false;
            }
        return ok;
    }
    // A component with the file and path it came from, so that a failed check can point there.
    struct Made {
        Component* component;
        std::string file;
        std::string where;
    };
    std::vector<Made> made;
    // The existing object a prefab is instantiated under (none for scenes): objects made
    // right below it are the ones a rollback destroys.
    GameObject* outerParent = nullptr;

    void rollback() {
        // Roots go newest first, and the list is then cleared so that it keeps no pointers to
        // destroyed objects.
        for (auto it = created.rbegin(); it != created.rend(); ++it) world.destroyImmediate(*it);
        created.clear();
    }
};

// The top-level keys of a scene or part document and its list of objects.
const json* sceneObjects(const json& doc, const std::string& file, bool part, std::vector<ContentError>& errors) {
    const char* kind = part ? "a scene part" : "a scene";
    if (!doc.is_object()) {
        errors.push_back({file, "", std::string(kind) + " file must be a JSON object"});
        return nullptr;
    }
    // An unknown key is reported but the list is still returned. The callers count errors from
    // before this call, so the build fails in the end, with the problems of the objects gathered
    // too.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        // The two kinds differ in one key: a part may have partOf, a scene may have settings.
        if (k != "name" && k != "objects" && k != "comment" && k != (part ? "partOf" : "settings"))
            errors.push_back({file, jpath("", k), "unknown key"});
    }
    auto objs = doc.find("objects");
    if (objs == doc.end() || !objs->is_array()) {
        errors.push_back({file, "/objects", std::string(kind) + " needs a list of objects"});
        return nullptr;
    }
    return &*objs;
}

// Builds a scene's or a part's objects as roots (asleep, inside a load the caller began)
// with `scope` as the file's ids. False, with nothing left, on any error.
bool buildRoots(Builder& b, const json& objs, IdScope& scope, const std::string& file, std::size_t before) {
    // The loop goes on after a failed object, so one load can report problems from several.
    for (std::size_t i = 0; i < objs.size(); ++i) b.buildObject(objs[i], nullptr, scope, file, jpath("/objects", i));
    // If an object failed, its id may be missing, and applying fields now could report good
    // references as dangling.
    if (b.errors.size() == before) b.applyPending();
    // A field that failed to apply leaves its old value, which could set off misleading validation
    // errors.
    if (b.errors.size() == before) b.validateComponents();
    if (b.errors.size() == before) return true;
    b.rollback();
    return false;
}

}  // namespace

bool SceneInstantiator::instantiateScene(const json& doc, const std::string& file, std::vector<GameObject*>* roots,
                                         std::vector<ContentError>& errors, SceneIds* ids) {
    // Taken before the top-level checks, so an unknown key found there also fails the build, while
    // errors already in the list do not.
    std::size_t before = errors.size();
    const json* objs = sceneObjects(doc, file, false, errors);
    if (!objs) return false;
    Builder b{world_, content_, errors, {}, {}, {}, {}, 0, 0, {}, nullptr};
    b.scopes.push_back(std::make_unique<IdScope>());
    IdScope& scope = *b.scopes.back();
    // From here each return has to account for the load: failure ends it here, success leaves it
    // open. The earlier return has not begun one, so a caller ends the load only after true.
    world_.beginLoad();
    if (!buildRoots(b, *objs, scope, file, before)) {
        world_.endLoad(false);
        return false;
    }
    // Outputs are written on success alone; a failed load leaves the caller's roots and ids as
    // they were.
    if (roots) *roots = b.created;
    if (ids)
        for (auto& [id, go] : scope.ids) (*ids)[id] = go;
    // The caller ends the load (it may unload the old scene first).
    return true;
}

// Adds a part to a scene already built, using ids as the table shared between them. Unlike a scene
// load, it ends its own load on success too. On failure ids and roots stay unchanged.
bool SceneInstantiator::instantiatePart(const json& doc, const std::string& file, const std::string& sceneFile,
                                        SceneIds& ids, std::vector<GameObject*>* roots,
                                        std::vector<ContentError>& errors) {
    std::size_t before = errors.size();
    const json* objs = sceneObjects(doc, file, true, errors);
    if (!objs) return false;
    auto of = doc.find("partOf");
    if (of == doc.end() || !of->is_string()) {
        errors.push_back({file, "/partOf", "a scene part needs the scene file it belongs to"});
        return false;
    }
    // The texts must match exactly: "./a.json" does not count as "a.json".
    if (of->get<std::string>() != sceneFile) {
        errors.push_back({file, "/partOf", "a part of " + of->get<std::string>() + ", not of the scene loaded (" +
                                               (sceneFile.empty() ? std::string("none") : sceneFile) + ")"});
        return false;
    }
    Builder b{world_, content_, errors, {}, {}, {}, {}, 0, 0, {}, nullptr};
    b.scopes.push_back(std::make_unique<IdScope>());
    IdScope& scope = *b.scopes.back();
    scope.outer = &ids;
    world_.beginLoad();
    if (!buildRoots(b, *objs, scope, file, before)) {
        world_.endLoad(false);
        return false;
    }
    // The part's ids join the table after success, so a later part given the same table can refer
    // to them and cannot reuse them.
    for (auto& [id, go] : scope.ids) ids[id] = go;
    if (roots) *roots = b.created;
    world_.endLoad(false);
    return true;
}

// Builds one prefab below parent, or as a root when parent is null. The scope is made inside
// buildPrefab(), and passing parent as outerParent lets rollback() find the prefab's root.
GameObject* SceneInstantiator::instantiatePrefab(const std::string& prefabPath, GameObject* parent,
                                                 std::vector<ContentError>& errors) {
    std::size_t before = errors.size();
    Builder b{world_, content_, errors, {}, {}, {}, {}, 0, 0, {}, parent};
    world_.beginLoad();
    // No document places this prefab, so it stands as its own referring file in the errors.
    GameObject* root = b.buildPrefab(prefabPath, parent, prefabPath, "");
    if (errors.size() == before) b.applyPending();
    if (errors.size() == before) b.validateComponents();
    if (errors.size() != before || !root) {
        // The rollback covers a half-built root too (made below the parent).
        b.rollback();
        world_.endLoad(false);
        return nullptr;
    }
    world_.endLoad(false);
    return root;
}

bool SceneInstantiator::validate(const json& doc, const std::string& file, std::vector<ContentError>& errors) {
    // Build into a scratch world that never wakes, so nothing runs and nothing stays.
    World scratch;
    // Shares the content store, so prefabs are read under the same limits as in a real load.
    SceneInstantiator inst(scratch, content_);
    std::size_t before = errors.size();
    // The keys decide the kind: root without objects is a prefab, partOf marks a part, and the
    // rest, non-objects included, takes the scene path, which reports what does not fit.
    if (doc.is_object() && doc.contains("root") && !doc.contains("objects")) {
        Builder b{scratch, content_, errors, {}, {}, {}, {}, 0, 0, {}, nullptr};
        scratch.beginLoad();
        b.scopes.push_back(std::make_unique<IdScope>());
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "root" && it.key() != "name" && it.key() != "comment")
                errors.push_back({file, jpath("", it.key()), "unknown key"});
        b.buildObject(doc["root"], nullptr, *b.scopes.back(), file, "/root");
        if (errors.size() == before) b.applyPending();
        if (errors.size() == before) b.validateComponents();
        // Runs on success as well, since validation keeps no objects.
        b.rollback();
    } else if (doc.is_object() && doc.contains("partOf")) {
        // A part is checked inside its scene, as it loads.
        const json& of = doc["partOf"];
        json sceneDoc;
        // The scene's own problems are gathered apart and cut down to the first one, reported at
        // the part's reference to it.
        std::vector<ContentError> sceneErrors;
        SceneIds ids;
        std::vector<GameObject*> roots;
        if (!of.is_string()) {
            errors.push_back({file, "/partOf", "expected the scene file the part belongs to"});
        } else if (!content_.readJson(of.get<std::string>(), sceneDoc, sceneErrors) ||
                   !inst.instantiateScene(sceneDoc, of.get<std::string>(), &roots, sceneErrors, &ids)) {
            // front() has an element here: readJson() and instantiateScene() both add an error
            // when they return false.
            errors.push_back({file, "/partOf", "its scene does not load: " + sceneErrors.front().text()});
        } else {
            // ids now holds the scene's objects, so the part's references to them and any clashing
            // ids are checked.
            inst.instantiatePart(doc, file, of.get<std::string>(), ids, nullptr, errors);
        }
    } else {
        std::vector<GameObject*> roots;
        if (inst.instantiateScene(doc, file, &roots, errors))
            for (auto* r : roots) scratch.destroyImmediate(r);
    }
    // Compared with the starting count, so errors the caller already had do not fail this
    // document.
    return errors.size() == before;
}

}  // namespace eng
