#!/usr/bin/env python3
"""Reads a project XML document back with xml.etree and checks what a schema
cannot: element order, number forms, identifier forms, entry order.

qmpxml_check.py FILE            exit 0 when the document holds, else the faults
qmpxml_check.py --timings FILE  prints "start/end/duration" of each timed panel
                                and "panels N", the number of written panels
"""
import re
import sys
import xml.etree.ElementTree as ET

PROJECT_CHILDREN = [
    "currentFilePath", "panelFilePath", "localAssetsFilePath", "externalAssetsLibraries", "currentPanel",
    "canvasDefaults", "previewSettings", "panelNaming", "stageViewSettings", "stageViewOrnaments",
    "canvasViewSettings", "canvasViewOrnaments", "panelViewOrnamentsSettings", "animationSettings",
    "currentFrame", "framesPerSecond", "fixedPlaybackFrameInterval", "customTimingDefaultDuration",
    "panelTimings", "customTimingPanelDurations",
]
PANEL_CHILDREN = ["label", "currentFilePath", "actionText", "dialogueText", "cameraText", "notesText", "canvas",
                  "stage"]
ENTRY_COMMON = ["type", "label", "visibility", "locked", "scalePivotPoint", "scale", "scalePivotTranslation",
                "rotationPivotPoint", "rotationOrder", "rotation", "rotationPivotTranslation", "translation",
                "worldMatrix", "parent", "children"]
ENTRY_OWN = {
    "Camera": ["cameraType", "cameraRenderMode", "cameraOrthographicWidth", "cameraLookAtPos", "cameraFocalLength",
               "cameraAperture", "cameraNearClip", "cameraFarClip"],
    "Null": ["nullType", "nullDisplaySize"],
    "Light": ["lightType", "lightDisplaySize", "lightActive", "lightSquare", "lightIntensity", "lightColor",
              "lightAngle", "lightPenumbra", "lightAttenuation", "lightShadow", "lightShadowResolution",
              "lightShadowNearClip", "lightShadowFarClip"],
    "Model": ["reference", "referenceLibrary", "referenceFilename", "exportObjectLabel", "exportFilePath",
              "material"],
    "Decal": ["decalUvOffsetStart", "decalUvOffsetEnd", "decalMaterial"],
}
MATERIAL_CHILDREN = ["label", "diffuseAmount", "diffuseColor", "diffuseLibrary", "diffuseFilename",
                     "specularAmount", "specularRoughness", "specularSharpness", "specularLibrary",
                     "specularFilename", "normalAmount", "normalLibrary", "normalFilename", "reflectAmount"]
MATRIX = ["e%d%d" % (r, c) for c in range(4) for r in range(4)]
COMPONENTS = {"red", "green", "blue", "alpha", "x", "y", "z"} | set(MATRIX)
UUID = re.compile(r"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
FLAGS = {"visibility", "locked", "lightActive", "lightSquare", "lightShadow", "reference", "stageLayerPreview",
         "showStageInfoOverlay", "showStageGrid", "numSchemeInbetweenIncreament"}

faults = []


def fault(text):
    faults.append(text)


def names(element):
    return [child.tag for child in element]


def expect_order(element, wanted, where):
    if names(element) != wanted:
        fault("%s: children %s, wanted %s" % (where, names(element), wanted))


def check_real(element, where):
    text = element.text or ""
    try:
        value = float(text)
    except ValueError:
        fault("%s: %r is not a number" % (where, text))
        return
    if "%.6g" % value != text:
        fault("%s: %r is not in the six-digit form %r" % (where, text, "%.6g" % value))


def check_tree(element, where):
    for child in element:
        path = where + "/" + child.tag
        if child.tag in COMPONENTS and len(child) == 0:
            check_real(child, path)
        if child.tag in FLAGS or child.tag.startswith("show"):
            if child.text not in ("TRUE", "FALSE"):
                fault("%s: flag %r" % (path, child.text))
        if child.tag == "worldMatrix":
            expect_order(child, MATRIX, path)
        check_tree(child, path)


def check(path):
    root = ET.parse(path).getroot()
    if root.tag != "qmpxml" or root.get("version") != "2":
        fault("root is %s version %s" % (root.tag, root.get("version")))
    expect_order(root, ["document"], "qmpxml")
    document = root[0]
    expect_order(document, ["project", "panels"], "document")
    project = document.find("project")
    expect_order(project, PROJECT_CHILDREN, "project")
    if not UUID.match(project.get("id", "")):
        fault("project id %r" % project.get("id"))
    for panel in document.find("panels"):
        where = "panel " + panel.get("id", "")
        expect_order(panel, PANEL_CHILDREN, where)
        if not UUID.match(panel.get("id", "")):
            fault("%s: id not an upper-case uuid" % where)
        stage = panel.find("stage")
        if len(stage) == 0:
            continue
        expect_order(stage, ["entries", "materials"], where + "/stage")
        entries = list(stage.find("entries"))
        if [e.findtext("type") for e in entries[:5]] != ["Camera"] * 5:
            fault("%s: the stage does not begin with its five cameras" % where)
        ids = [e.get("id") for e in entries[5:]]
        if ids != sorted(ids):
            fault("%s: entries not in uuid order: %s" % (where, ids))
        for entry in entries:
            kind = entry.findtext("type")
            own = [name for name in ENTRY_OWN.get(kind, []) if name != "lightType" or entry.find("lightType") is not None]
            expect_order(entry, ENTRY_COMMON + own, "%s entry %s" % (where, entry.get("id")))
            parent = entry.findtext("parent") or ""
            if parent and not UUID.match(parent):
                fault("entry %s: parent %r" % (entry.get("id"), parent))
        for material in stage.find("materials"):
            expect_order(material, MATERIAL_CHILDREN, "%s material %s" % (where, material.get("id")))
    check_tree(root, "qmpxml")


def timings(path):
    document = ET.parse(path).getroot().find("document")
    rows = ["%s/%s/%s" % (p.findtext("start"), p.findtext("end"), p.findtext("duration"))
            for p in document.find("project").find("panelTimings")]
    print(" ".join(rows))
    print("panels %d" % len(document.find("panels")))


if __name__ == "__main__":
    if sys.argv[1] == "--timings":
        timings(sys.argv[2])
        sys.exit(0)
    check(sys.argv[1])
    for line in faults:
        print(line)
    sys.exit(1 if faults else 0)
