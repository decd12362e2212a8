/*
 * Runs an effect over the prepared layers one after another and reports finished tiles through the
 * receiver and a redraw signal.
 */
#include "UI/Dialogs/QEffectPreviewThread.h"
#include "Effect.h"
#include "EffectThreadTiles.h"

QEffectPreviewThread::QEffectPreviewThread(std::shared_ptr<Effect> effect)
    : QThread(nullptr), m_effect(std::move(effect)) {}

QEffectPreviewThread::~QEffectPreviewThread() = default;

void QEffectPreviewThread::run() {
    if (!m_effect) return;
    for (const std::shared_ptr<EffectPreviewLayer>& layer : m_layers) {
        // The receiver comes before updateGL, so tiles it queues for the GUI thread precede the
        // redraw. An interrupted layer returns false, which also skips the layers after it.
        const bool finished = previewEffectLayer(
            m_effect, *layer, [this] { return isInterruptionRequested(); },
            [&](const std::vector<int>& keys) {
                ++m_handOvers;
                m_tiles += int(keys.size());
                if (m_receiver) m_receiver(layer, keys);
                emit updateGL();
            });
        if (!finished) return;
    }
}
