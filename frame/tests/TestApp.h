#pragma once
#include <QApplication>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

// One QApplication for the whole test program (widgets, clipboard, PDF writer),
// made before any test runs.
inline QApplication *testApp() {
    static int argc = 1;
    static char name[] = "frame_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return app;
}

class TestAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override { testApp(); }
};

inline ::testing::Environment *const kTestAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new TestAppEnvironment);

// Failures show texts, not code units.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
