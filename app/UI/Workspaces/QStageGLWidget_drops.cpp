// Geometry assets dragged from the asset library, imported into the
// current panel's stage.
#include "Application.h"
#include "AssetEntry.h"
#include "AssetsDragPayload.h"
#include "Command.h"
#include "ImportGeometryCommand.h"
#include "Panel.h"
#include "QStageGLWidget.h"
#include "QuillCoreStreams.h"
#include "StageDropRules.h"
#include "UI/MessagePresenter.h"
#include "Workspace.h"
#include <QDropEvent>
#include <QMimeData>
#include <deque>
#include <ostream>

// Looks at the formats alone and never decodes the payload, so a drag whose content turns out
// unreadable is accepted here and only reported by dropGeometry.
bool QStageGLWidget::acceptsDrop(const QMimeData* data) {
    if (!data) return false;
    return data->hasFormat(StageDropRules::geometryMimeType) || data->hasFormat(AssetsDragPayload::listMimeType);
}

void QStageGLWidget::dropGeometry(const QMimeData* data) {
    const std::shared_ptr<Panel> panel = currentPanel();
    if (!panel || !m_host || !data) return;
    // Runs before the payload is read, so it takes effect even for a drop that ends up importing
    // nothing.
    m_host->completeTools(true);
    std::string geometry, list;
    const bool hasGeometry = data->hasFormat(StageDropRules::geometryMimeType);
    const bool hasList = data->hasFormat(AssetsDragPayload::listMimeType);
    if (hasGeometry) geometry = data->data(StageDropRules::geometryMimeType).toStdString();
    if (hasList) list = data->data(AssetsDragPayload::listMimeType).toStdString();
    // A null pointer tells the plan that the format is absent, which is not the same as a format
    // that is present with empty data.
    const StageDropRules::Plan plan =
        StageDropRules::plan(hasGeometry ? &geometry : nullptr, hasList ? &list : nullptr);

    // At most one notice is shown, and the ignored count wins over the refusal when both are set.
    // The notice does not end the drop: with 2 ignored and 3 usable assets it warns and the 3 are
    // still imported.
    if (m_presenter && (plan.ignored > 0 || !plan.refused.empty())) {
        MessageNotice notice;
        notice.icon = MessageNotice::Icon::Warning;
        notice.title = tr("Warning");
        if (plan.ignored > 0)
            notice.text = QString::number(plan.ignored) + tr(" Assets ignored.\n\nUnsupported type for destination.");
        else
            notice.text = tr("The dropped assets could not be read (%1), so none of them was imported.\n\nDrag them "
                             "from the asset library again.")
                              .arg(QString::fromStdString(plan.refused));
        m_presenter->show(notice);
    }

    std::deque<std::shared_ptr<Command>> commands;
    Application* a = Application::current();
    const std::string panelUuid = panel->uuid();
    for (const std::string& uuid : plan.assetUuids) {
        // Without an application there is no asset table to search, so the command list stays
        // empty and the drop ends below.
        if (!a) break;
        const auto it = a->assets().find(uuid);
        // A uuid that the table does not know, or that maps to null, is passed over silently and
        // the others still go in.
        if (it == a->assets().end() || !it->second) continue;
        // The asset goes in at the origin, unrotated and at unit scale; the drop position plays no
        // part.
        commands.push_back(std::make_shared<ImportGeometryCommand>(panelUuid, it->second->libraryId, it->second->path,
                                                                   G3D::Vector3(0, 0, 0), G3D::Matrix3::identity(),
                                                                   G3D::Vector3(1, 1, 1), true));
    }
    // A drop with nothing to import records no history step.
    if (commands.empty()) return;
    // A single asset runs as its own command. Several are wrapped, in the plan's order, so that
    // the host gets one command for the whole drop.
    if (commands.size() == 1)
        m_host->runCommand(commands.front(), std::string());
    else
        m_host->runCommand(std::make_shared<CompoundCommand>(commands, "Import Geometry Assets", true), std::string());
}
