#pragma once
#include "platform/report/Document.h"

#include <QDialog>
#include <QScrollArea>

#include <functional>

class QComboBox;
class QLabel;
class QSpinBox;
class QToolButton;

namespace kavra::report {

// Shows a document one page at a time, zoomed to the page width, the whole
// page or a percentage. Pages are numbered from 1.
class PreviewWidget : public QScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { PageWidth, WholePage, Percent };

    explicit PreviewWidget(QWidget *parent = nullptr);

    void setDocument(Document document);
    const Document &document() const { return m_document; }
    int pageCount() const { return m_document.pageCount(); }
    int currentPage() const { return m_page; }   // 0 when there is no page

    ZoomMode zoomMode() const { return m_zoomMode; }
    void setZoomMode(ZoomMode mode);
    void setZoomPercent(int percent);   // switches to ZoomMode::Percent
    double scale() const;               // device pixels per unit as shown

    QString statusText() const;         // "Página 2 de 3"

public slots:
    void setCurrentPage(int page);      // out-of-range numbers go to the nearest page
    void firstPage() { setCurrentPage(1); }
    void priorPage() { setCurrentPage(m_page - 1); }
    void nextPage() { setCurrentPage(m_page + 1); }
    void lastPage() { setCurrentPage(pageCount()); }

signals:
    void pageChanged(int page);
    void statusChanged(const QString &text);

protected:
    bool viewportEvent(QEvent *event) override;

private:
    friend class PageView;
    void relayout();
    Document m_document;
    int m_page = 0;
    ZoomMode m_zoomMode = ZoomMode::PageWidth;
    int m_zoomPercent = 100;
};

// The report engine's own preview window: page navigation, zoom, print, close.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(Document document, QWidget *parent = nullptr);

    PreviewWidget *viewer() const { return m_viewer; }
    QSpinBox *pageBox() const { return m_pageBox; }
    QComboBox *zoomBox() const { return m_zoomBox; }
    QLabel *statusLabel() const { return m_status; }
    QToolButton *button(const QString &name) const;   // "B_Sair", "B_Imprime", "B_Primeira", ...

    // What "Imprime" does; by default the printer dialog, then printing.
    std::function<void(const Document &)> printHandler;

    // Shows the document modally.
    static void preview(const Document &document, QWidget *parent = nullptr);

private:
    void print();
    void zoomChosen(int index);
    PreviewWidget *m_viewer;
    QSpinBox *m_pageBox;
    QComboBox *m_zoomBox;
    QLabel *m_status;
};

} // namespace kavra::report
