#include "StageAttributesPayload.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "StageMaterial.h"
#include "StreamFailure.h"
#include <functional>
#include <map>

namespace StageAttributesPayload {

namespace {

enum class Kind { Any, Model, Camera, Light, Decal, Null };

struct Row {
    const char* name;
    const char* type;
    Kind kind;
    std::function<Value(const StageEntry&)> get;
    std::function<void(StageEntry&, const Value&)> set;
};

template <class E>
const E& as(const StageEntry& e) {
    return static_cast<const E&>(e);
}
template <class E>
E& as(StageEntry& e) {
    return static_cast<E&>(e);
}

bool b(const Value& v) { return std::get<bool>(v); }
int32_t i(const Value& v) { return std::get<int32_t>(v); }
float f(const Value& v) { return std::get<float>(v); }
const std::string& s(const Value& v) { return std::get<std::string>(v); }
const G3D::Vector2& v2(const Value& v) { return std::get<G3D::Vector2>(v); }
const G3D::Vector3& v3(const Value& v) { return std::get<G3D::Vector3>(v); }

// Every name the entries know, in the order the groups are written.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"visibility", "bool", Kind::Any, [](const StageEntry& e) -> Value { return e.visibility(); },
         [](StageEntry& e, const Value& v) { e.setVisibility(b(v)); }},
        {"locked", "bool", Kind::Any, [](const StageEntry& e) -> Value { return e.locked(); },
         [](StageEntry& e, const Value& v) { e.setLocked(b(v)); }},
        {"scalePivotPoint", "vector3", Kind::Any, [](const StageEntry& e) -> Value { return e.scalePivotPoint(); },
         [](StageEntry& e, const Value& v) { e.setScalePivotPoint(v3(v)); }},
        {"scale", "vector3", Kind::Any, [](const StageEntry& e) -> Value { return e.scale(); },
         [](StageEntry& e, const Value& v) { e.setScale(v3(v)); }},
        {"scalePivotTranslation", "vector3", Kind::Any,
         [](const StageEntry& e) -> Value { return e.scalePivotTranslation(); },
         [](StageEntry& e, const Value& v) { e.setScalePivotTranslation(v3(v)); }},
        {"rotationPivotPoint", "vector3", Kind::Any,
         [](const StageEntry& e) -> Value { return e.rotationPivotPoint(); },
         [](StageEntry& e, const Value& v) { e.setRotationPivotPoint(v3(v)); }},
        {"rotationOrder", "int", Kind::Any, [](const StageEntry& e) -> Value { return int32_t(e.rotationOrder()); },
         [](StageEntry& e, const Value& v) {
             const int32_t order = i(v);
             // Values outside an enumeration leave the setting as it is.
             if (order >= 0 && order <= 5) e.setRotationOrder(TransformRotationOrder(order), false);
         }},
        {"rotation", "vector3", Kind::Any, [](const StageEntry& e) -> Value { return e.rotation(); },
         [](StageEntry& e, const Value& v) {
             if (auto camera = dynamic_cast<StageEntryCamera*>(&e))
                 camera->setRotation(v3(v), true);
             else
                 e.setRotation(v3(v));
         }},
        {"rotationPivotTranslation", "vector3", Kind::Any,
         [](const StageEntry& e) -> Value { return e.rotationPivotTranslation(); },
         [](StageEntry& e, const Value& v) { e.setRotationPivotTranslation(v3(v)); }},
        {"translation", "vector3", Kind::Any, [](const StageEntry& e) -> Value { return e.translation(); },
         [](StageEntry& e, const Value& v) {
             if (auto camera = dynamic_cast<StageEntryCamera*>(&e))
                 camera->setTranslation(v3(v), true);
             else
                 e.setTranslation(v3(v));
         }},
        {"cameraLookAtPos", "vector3", Kind::Camera,
         [](const StageEntry& e) -> Value { return as<StageEntryCamera>(e).cameraLookAtPos(); },
         [](StageEntry& e, const Value& v) {
             as<StageEntryCamera>(e).setCameraLookAtPos(v3(v), false, true, G3D::Vector3(0, 1, 0));
         }},
        // Models.
        {"material", "string", Kind::Model,
         [](const StageEntry& e) -> Value { return as<StageEntryModel>(e).material(); },
         [](StageEntry& e, const Value& v) { as<StageEntryModel>(e).setMaterial(s(v)); }},
        {"reference", "bool", Kind::Model,
         [](const StageEntry& e) -> Value { return as<StageEntryModel>(e).reference(); },
         [](StageEntry& e, const Value& v) { as<StageEntryModel>(e).setReference(b(v)); }},
        {"referenceLibrary", "string", Kind::Model,
         [](const StageEntry& e) -> Value { return as<StageEntryModel>(e).referenceLibrary(); },
         [](StageEntry& e, const Value& v) { as<StageEntryModel>(e).setReferenceLibrary(s(v)); }},
        {"referenceFilename", "string", Kind::Model,
         [](const StageEntry& e) -> Value { return as<StageEntryModel>(e).referenceFilename(); },
         [](StageEntry& e, const Value& v) { as<StageEntryModel>(e).setReferenceFilename(s(v)); }},
        {"exportObjectLabel", "string", Kind::Model,
         [](const StageEntry& e) -> Value { return as<StageEntryModel>(e).exportObjectLabel(); },
         [](StageEntry& e, const Value& v) { as<StageEntryModel>(e).setExportObjectLabel(s(v)); }},
        {"exportFilePath", "string", Kind::Model,
         [](const StageEntry& e) -> Value { return as<StageEntryModel>(e).exportFilePath(); },
         [](StageEntry& e, const Value& v) { as<StageEntryModel>(e).setExportFilePath(s(v)); }},
        // Cameras.
        {"cameraDisplayScale", "float", Kind::Camera,
         [](const StageEntry& e) -> Value { return as<StageEntryCamera>(e).cameraDisplayScale(); },
         [](StageEntry& e, const Value& v) { as<StageEntryCamera>(e).setCameraDisplayScale(f(v)); }},
        {"cameraType", "int", Kind::Camera,
         [](const StageEntry& e) -> Value { return int32_t(as<StageEntryCamera>(e).cameraType()); },
         [](StageEntry& e, const Value& v) {
             if (i(v) >= 0 && i(v) <= 1) as<StageEntryCamera>(e).setCameraType(StageEntryCameraType(i(v)));
         }},
        {"cameraRenderMode", "int", Kind::Camera,
         [](const StageEntry& e) -> Value { return int32_t(as<StageEntryCamera>(e).cameraRenderMode()); },
         [](StageEntry& e, const Value& v) {
             if (i(v) >= 0 && i(v) <= 3) as<StageEntryCamera>(e).setCameraRenderMode(StageEntryCameraRenderMode(i(v)));
         }},
        {"cameraOrthographicWidth", "float", Kind::Camera,
         [](const StageEntry& e) -> Value { return as<StageEntryCamera>(e).cameraOrthographicWidth(); },
         [](StageEntry& e, const Value& v) { as<StageEntryCamera>(e).setCameraOrthographicWidth(f(v)); }},
        {"cameraFocalLength", "float", Kind::Camera,
         [](const StageEntry& e) -> Value { return as<StageEntryCamera>(e).cameraFocalLength(); },
         [](StageEntry& e, const Value& v) { as<StageEntryCamera>(e).setCameraFocalLength(f(v)); }},
        {"cameraAperture", "vector2", Kind::Camera,
         [](const StageEntry& e) -> Value { return as<StageEntryCamera>(e).cameraAperture(); },
         [](StageEntry& e, const Value& v) { as<StageEntryCamera>(e).setCameraAperture(v2(v)); }},
        {"cameraLight", "bool", Kind::Camera,
         [](const StageEntry& e) -> Value { return as<StageEntryCamera>(e).cameraLight(); },
         [](StageEntry& e, const Value& v) { as<StageEntryCamera>(e).setCameraLight(b(v)); }},
        {"cameraNearClip", "float", Kind::Camera,
         [](const StageEntry& e) -> Value { return as<StageEntryCamera>(e).cameraNearClip(); },
         [](StageEntry& e, const Value& v) { as<StageEntryCamera>(e).setCameraNearClip(f(v)); }},
        {"cameraFarClip", "float", Kind::Camera,
         [](const StageEntry& e) -> Value { return as<StageEntryCamera>(e).cameraFarClip(); },
         [](StageEntry& e, const Value& v) { as<StageEntryCamera>(e).setCameraFarClip(f(v)); }},
        // Lights.
        {"lightDisplaySize", "float", Kind::Light,
         [](const StageEntry& e) -> Value { return as<StageEntryLight>(e).lightDisplaySize(); },
         [](StageEntry& e, const Value& v) { as<StageEntryLight>(e).setLightDisplaySize(f(v)); }},
        {"lightActive", "bool", Kind::Light,
         [](const StageEntry& e) -> Value { return as<StageEntryLight>(e).lightActive(); },
         [](StageEntry& e, const Value& v) { as<StageEntryLight>(e).setLightActive(b(v)); }},
        {"lightType", "int", Kind::Light,
         [](const StageEntry& e) -> Value { return int32_t(as<StageEntryLight>(e).lightType()); },
         [](StageEntry& e, const Value& v) {
             if (i(v) >= 0 && i(v) <= 2)
                 as<StageEntryLight>(e).setLightType(StageEntryLight::StageEntryLightType(i(v)));
         }},
        {"lightSquare", "bool", Kind::Light,
         [](const StageEntry& e) -> Value { return as<StageEntryLight>(e).lightSquare(); },
         [](StageEntry& e, const Value& v) { as<StageEntryLight>(e).setLightSquare(b(v)); }},
        {"lightIntensity", "float", Kind::Light,
         [](const StageEntry& e) -> Value { return as<StageEntryLight>(e).lightIntensity(); },
         [](StageEntry& e, const Value& v) { as<StageEntryLight>(e).setLightIntensity(f(v)); }},
        {"lightColor", "vector3", Kind::Light,
         [](const StageEntry& e) -> Value {
             const G3D::Color3& c = as<StageEntryLight>(e).lightColor();
             return G3D::Vector3(c.r, c.g, c.b);
         },
         [](StageEntry& e, const Value& v) {
             as<StageEntryLight>(e).setLightColor(G3D::Color3(v3(v).x, v3(v).y, v3(v).z));
         }},
        {"lightAngle", "float", Kind::Light,
         [](const StageEntry& e) -> Value { return as<StageEntryLight>(e).lightAngle(); },
         [](StageEntry& e, const Value& v) { as<StageEntryLight>(e).setLightAngle(f(v)); }},
        {"lightPenumbra", "float", Kind::Light,
         [](const StageEntry& e) -> Value { return as<StageEntryLight>(e).lightPenumbra(); },
         [](StageEntry& e, const Value& v) { as<StageEntryLight>(e).setLightPenumbra(f(v)); }},
        {"lightAttenuation", "vector3", Kind::Light,
         [](const StageEntry& e) -> Value { return as<StageEntryLight>(e).lightAttenuation(); },
         [](StageEntry& e, const Value& v) { as<StageEntryLight>(e).setLightAttenuation(v3(v)); }},
        {"lightShadow", "bool", Kind::Light,
         [](const StageEntry& e) -> Value { return as<StageEntryLight>(e).lightShadow(); },
         [](StageEntry& e, const Value& v) { as<StageEntryLight>(e).setLightShadow(b(v)); }},
        {"lightShadowResolution", "int", Kind::Light,
         [](const StageEntry& e) -> Value { return as<StageEntryLight>(e).lightShadowResolution(); },
         [](StageEntry& e, const Value& v) { as<StageEntryLight>(e).setLightShadowResolution(i(v)); }},
        {"lightShadowNearClip", "float", Kind::Light,
         [](const StageEntry& e) -> Value { return as<StageEntryLight>(e).lightShadowNearClip(); },
         [](StageEntry& e, const Value& v) { as<StageEntryLight>(e).setLightShadowNearClip(f(v)); }},
        {"lightShadowFarClip", "float", Kind::Light,
         [](const StageEntry& e) -> Value { return as<StageEntryLight>(e).lightShadowFarClip(); },
         [](StageEntry& e, const Value& v) { as<StageEntryLight>(e).setLightShadowFarClip(f(v)); }},
        // Decals.
        {"decalMaterial", "string", Kind::Decal,
         [](const StageEntry& e) -> Value { return as<StageEntryDecal>(e).material(); },
         [](StageEntry& e, const Value& v) { as<StageEntryDecal>(e).setMaterial(s(v)); }},
        {"decalUvOffsetStart", "vector2", Kind::Decal,
         [](const StageEntry& e) -> Value { return as<StageEntryDecal>(e).uvOffsetStart(); },
         [](StageEntry& e, const Value& v) { as<StageEntryDecal>(e).setUvOffsetStart(v2(v)); }},
        {"decalUvOffsetEnd", "vector2", Kind::Decal,
         [](const StageEntry& e) -> Value { return as<StageEntryDecal>(e).uvOffsetEnd(); },
         [](StageEntry& e, const Value& v) { as<StageEntryDecal>(e).setUvOffsetEnd(v2(v)); }},
        // Nulls.
        {"nullType", "int", Kind::Null,
         [](const StageEntry& e) -> Value { return int32_t(as<StageEntryNull>(e).nullType()); },
         [](StageEntry& e, const Value& v) {
             const int32_t t = i(v);
             as<StageEntryNull>(e).setNullType(t >= 1 ? StageEntryNullTypeLocator : StageEntryNullTypeGroup);
         }},
        {"nullDisplaySize", "float", Kind::Null,
         [](const StageEntry& e) -> Value { return as<StageEntryNull>(e).nullDisplaySize(); },
         [](StageEntry& e, const Value& v) { as<StageEntryNull>(e).setNullDisplaySize(f(v)); }},
    };
    return table;
}

const Row* rowOf(const std::string& name) {
    static const std::map<std::string, const Row*> byName = [] {
        std::map<std::string, const Row*> m;
        for (const Row& r : rows()) m[r.name] = &r;
        return m;
    }();
    const auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

Kind kindOf(const StageEntry& entry) {
    switch (entry.type()) {
        case StageEntryTypeModel: return Kind::Model;
        case StageEntryTypeCamera: return Kind::Camera;
        case StageEntryTypeLight: return Kind::Light;
        case StageEntryTypeDecal: return Kind::Decal;
        case StageEntryTypeNull: return Kind::Null;
    }
    return Kind::Any;
}

const char* const transformNames[] = {"scalePivotPoint", "scale",    "scalePivotTranslation",    "rotationPivotPoint",
                                      "rotationOrder",   "rotation", "rotationPivotTranslation", "translation"};

bool knownType(const std::string& type) {
    return type == "bool" || type == "int" || type == "float" || type == "string" || type == "vector2" ||
           type == "vector3";
}

// The smallest record: an empty name, a type of four letters and a byte.
constexpr uint64_t minRecord = 1 + 5 + 1;

} // namespace

std::string typeOf(const std::string& name) {
    if (name == "material-stream") return "string";
    const Row* row = rowOf(name);
    return row ? row->type : "";
}

bool applies(const StageEntry& entry, const std::string& name) {
    const Row* row = rowOf(name);
    return row && (row->kind == Kind::Any || row->kind == kindOf(entry));
}

Value get(const StageEntry& entry, const std::string& name) { return rowOf(name)->get(entry); }

void set(StageEntry& entry, const std::string& name, const Value& value) { rowOf(name)->set(entry, value); }

std::vector<Attribute> copy(Stage& stage, const StageEntry& entry, Groups groups) {
    std::vector<Attribute> attributes;
    auto add = [&](const char* name) { attributes.push_back({name, typeOf(name), get(entry, name), nullptr}); };
    const Kind kind = kindOf(entry);
    if (groups & Transform) {
        for (const char* name : transformNames) add(name);
        if (kind == Kind::Camera) add("cameraLookAtPos");
    }
    if (groups & Attributes) {
        for (const Row& r : rows())
            if (r.kind == kind && kind != Kind::Any && std::string(r.name) != "cameraLookAtPos") add(r.name);
    }
    // The material travels with the attributes, never with a transform alone.
    if (!(groups & Attributes)) return attributes;
    std::string material;
    if (kind == Kind::Model) material = as<StageEntryModel>(entry).material();
    if (kind == Kind::Decal) material = as<StageEntryDecal>(entry).material();
    if (!material.empty() && material != "default") {
        if (std::shared_ptr<StageMaterial> m = stage.stageMaterial(material))
            attributes.push_back({"material-stream", "string", material, m});
    }
    return attributes;
}

std::string write(const std::vector<Attribute>& attributes) {
    G3D::BinaryOutput o;
    o.writeInt32(int32_t(attributes.size()));
    std::string ignored;
    for (const Attribute& a : attributes) {
        o.writeString(a.name);
        o.writeString(a.type);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>) o.writeUInt8(v ? 1 : 0);
                if constexpr (std::is_same_v<T, int32_t>) o.writeInt32(v);
                if constexpr (std::is_same_v<T, float>) o.writeFloat32(v);
                if constexpr (std::is_same_v<T, std::string>) o.writeString(v);
                if constexpr (std::is_same_v<T, G3D::Vector2>) o.writeVector2(v);
                if constexpr (std::is_same_v<T, G3D::Vector3>) o.writeVector3(v);
            },
            a.value);
        if (a.name == "material-stream" && a.material) a.material->streamOut(o, ignored);
    }
    return std::string(reinterpret_cast<const char*>(o.getCArray()), size_t(o.size()));
}

bool read(const uint8_t* data, size_t size, std::vector<Attribute>& attributes, std::string& error) {
    attributes.clear();
    std::vector<Attribute> result;
    std::string reason;
    const bool ok = readStream(reason, "The object attributes on the clipboard could not be read:", "", [&] {
        G3D::BinaryInput in(data, int64_t(size), G3D::G3D_LITTLE_ENDIAN, false, false);
        const uint32_t count = in.readUInt32();
        if (count > uint64_t(in.remaining()) / minRecord) throw "Count larger than the data";
        result.reserve(count);
        for (uint32_t n = 0; n < count; ++n) {
            Attribute a;
            a.name = in.readString();
            a.type = in.readString();
            if (!knownType(a.type)) {
                reason = "the attribute \"" + a.name + "\" has the unknown type \"" + a.type + "\"";
                return false;
            }
            const std::string own = typeOf(a.name);
            if (!own.empty() && own != a.type) {
                reason = "the attribute \"" + a.name + "\" comes as \"" + a.type + "\", not as \"" + own + "\"";
                return false;
            }
            if (a.type == "bool") a.value = in.readUInt8() != 0;
            if (a.type == "int") a.value = in.readInt32();
            if (a.type == "float") a.value = in.readFloat32();
            if (a.type == "string") a.value = in.readString();
            if (a.type == "vector2") a.value = in.readVector2();
            if (a.type == "vector3") a.value = in.readVector3();
            if (a.name == "material-stream") {
                a.material = std::make_shared<StageMaterial>("Unnamed Material");
                std::string ignored;
                if (!a.material->streamIn(in, ignored)) {
                    reason = "its material is damaged";
                    return false;
                }
            }
            result.push_back(std::move(a));
        }
        // Bytes past the last record mean the count is not the writer's.
        if (in.hasMore()) {
            reason = std::to_string(in.remaining()) + " bytes follow its last attribute";
            return false;
        }
        return true;
    });
    if (!ok) {
        error = reason;
        return false;
    }
    attributes = std::move(result);
    return true;
}

} // namespace StageAttributesPayload
