#include "GLG3D/UniversalMaterial.h"
#include "G3D/AnyTableReader.h"
#include "G3D/stringutils.h"
#include <cmath>

namespace G3D {

namespace {
bool sameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void readTexture(AnyTableReader& r, const char* key, Texture::Specification& out) {
    Any a;
    if (r.getIfPresent(key, a)) out = Texture::Specification(a);
}
} // namespace

UniversalMaterial::Specification::Specification(const Any& a) {
    if (a.type() == Any::STRING) {
        // A bare string names the lambertian texture, as the engine reads it.
        lambertian.filename = a.string();
        return;
    }
    a.verifyNameBeginsWith("UniversalMaterial::Specification");
    AnyTableReader r(a);
    r.getIfPresent("depthWriteHintDistance", depthWriteHintDistance);
    readTexture(r, "lambertian", lambertian);
    r.getIfPresent("lambertianConstant", lambertianConstant);
    readTexture(r, "glossy", glossy);
    r.getIfPresent("specularAmount", specularAmount);
    r.getIfPresent("specularRoughness", specularRoughness);
    r.getIfPresent("specularSharpness", specularSharpness);
    r.getIfPresent("reflectAmount", reflectAmount);
    readTexture(r, "normals", normals);
    r.getIfPresent("normalAmount", normalAmount);
    r.getIfPresent("customShaderPrefix", customShaderPrefix);
    r.getIfPresent("refractionHint", refractionHint);
    Any bumpAny;
    if (r.getIfPresent("bump", bumpAny)) {
        AnyTableReader b(bumpAny);
        b.getIfPresent("scale", bump.scale);
        b.getIfPresent("bias", bump.bias);
        double iterations = 0.0;
        if (b.getIfPresent("iterations", iterations)) {
            bumpAny.verify(iterations >= 0.0 && iterations <= 64.0, "bump iterations must lie in 0..64");
            bump.iterations = int(iterations);
        }
        b.verifyDone();
    }
    r.getIfPresent("mirrorHint", mirrorHint);
    r.verifyDone();
}

Any UniversalMaterial::Specification::toAny() const {
    Any a(Any::TABLE, "UniversalMaterial::Specification");
    a["depthWriteHintDistance"] = depthWriteHintDistance;
    a["lambertian"] = lambertian.toAny();
    a["lambertianConstant"] = lambertianConstant.toAny();
    a["glossy"] = glossy.toAny();
    a["specularAmount"] = specularAmount;
    a["specularRoughness"] = specularRoughness;
    a["specularSharpness"] = specularSharpness;
    a["reflectAmount"] = reflectAmount;
    a["normals"] = normals.toAny();
    a["normalAmount"] = normalAmount;
    a["customShaderPrefix"] = customShaderPrefix;
    a["refractionHint"] = refractionHint;
    Any b(Any::TABLE, "BumpMap::Settings");
    b["scale"] = bump.scale;
    b["bias"] = bump.bias;
    b["iterations"] = bump.iterations;
    a["bump"] = b;
    a["mirrorHint"] = mirrorHint;
    return a;
}

bool UniversalMaterial::Specification::operator==(const Specification& o) const {
    return sameFloat(depthWriteHintDistance, o.depthWriteHintDistance) && lambertian == o.lambertian &&
           lambertianConstant == o.lambertianConstant && glossy == o.glossy && specularAmount == o.specularAmount &&
           specularRoughness == o.specularRoughness && specularSharpness == o.specularSharpness &&
           reflectAmount == o.reflectAmount && normals == o.normals && normalAmount == o.normalAmount &&
           customShaderPrefix == o.customShaderPrefix && refractionHint == o.refractionHint && bump == o.bump &&
           mirrorHint == o.mirrorHint && filename == o.filename;
}

std::shared_ptr<UniversalMaterial> UniversalMaterial::create(const std::string& name, const Specification& spec) {
    std::shared_ptr<UniversalMaterial> m(new UniversalMaterial());
    m->m_name = name;
    m->m_specification = spec;
    return m;
}

std::shared_ptr<UniversalMaterial> UniversalMaterial::createDiffuse(const Color3& c) {
    Specification s;
    s.lambertianConstant = Color4(c.r, c.g, c.b, 1.0f);
    return create(format("Diffuse(%g, %g, %g)", c.r, c.g, c.b), s);
}

void UniversalMaterial::setSpecification(const Specification& s) {
    const Specification old = m_specification;
    m_specification = s;
    // A component keeps its texture while its file name is unchanged.
    if (!m_specification.lambertianTexture && old.lambertian == s.lambertian)
        m_specification.lambertianTexture = old.lambertianTexture;
    if (!m_specification.glossyTexture && old.glossy == s.glossy) m_specification.glossyTexture = old.glossyTexture;
    if (!m_specification.normalsTexture && old.normals == s.normals)
        m_specification.normalsTexture = old.normalsTexture;
}

} // namespace G3D
