#pragma once
#include <QDialog>

class QDialogButtonBox;
class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QEffectWidget;
class Workspace;

// The effect dialog's widgets, by the names the style sheets and tests use.
struct Ui_effectDialog {
    QVBoxLayout* verticalLayout = nullptr;
    QFrame* frame = nullptr;
    QHBoxLayout* horizontalLayout_6 = nullptr;
    QLabel* label_2 = nullptr;
    QWidget* widget = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QFrame* effectFrame = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QCheckBox* livePreviewCheckBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog);
};

// The effects that open a dialog.
enum class EffectDialogKind { BrightnessContrast, GaussianBlur, HueSaturation, Levels, MotionBlur, RadialBlur };

// The modal dialog around an effect's parameter widget: live preview on the
// selected layers while it is open, the effect command on OK, the layers
// shown unchanged again on Cancel.
class QEffectDialog : public QDialog, public Ui_effectDialog {
    Q_OBJECT
public:
    // Takes `widget` into its frame and ownership.
    QEffectDialog(QEffectWidget* widget, QWidget* parent);
    ~QEffectDialog() override;

    QEffectWidget* effectWidget() const { return m_effectWidget; }

    // The parameter widget of an effect, without parent.
    static QEffectWidget* createWidget(EffectDialogKind kind);
    // What the Effects menu calls: the effect's dialog, run modally over the
    // workspace's current panel and destroyed afterwards. Returns the
    // dialog's result.
    static int run(Workspace* workspace, EffectDialogKind kind);

    // Where the warning goes and the command runs; the application's
    // workspace unless set.
    void setWorkspace(Workspace* workspace) { m_workspace = workspace; }

public slots:
    void setLivePreviewCheckBox(bool on);
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Workspace* workspace() const;

    QEffectWidget* m_effectWidget;
    Workspace* m_workspace = nullptr;
};
