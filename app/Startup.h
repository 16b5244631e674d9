#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace orb {

class AppContext;
struct ConnectionSettings;
class TDataModule1;
class TDataModule2;
class Tmain;
class Tstartform;

// The program's start: the splash, then the data module, the report module and the main window
// in that order; the application context that the main window and the modules share is made
// just before the main window. The splash is hidden and freed in every case.
class Startup {
public:
    struct Factories {
        std::function<std::unique_ptr<TDataModule1>()> dataModule1;
        std::function<std::unique_ptr<TDataModule2>()> dataModule2;
        std::function<std::unique_ptr<Tmain>(AppContext&)> mainWindow;
    };

    static Factories defaultFactories();

    explicit Startup(Factories factories = defaultFactories());
    ~Startup();

    // Runs the start; false when a creation failed (the error has been shown and the program
    // should end). On success the main window is shown; when this start made the data folder, a
    // message over it says where, so that a mistyped --data-folder is seen at once, and on a
    // team server where the team's data are.
    bool run();

    static QString dataFolderMadeMessage(const QString& folder);
    // The same on a team server: the team's data are on the server (named, without the
    // password), and the folder holds this computer's files alone.
    static QString teamDataFolderMadeMessage(const QString& folder, const ConnectionSettings& server);

    // The splash while it lives; null once it has been freed.
    Tstartform* splash() const;

    TDataModule1* dataModule1() const { return dataModule1_.get(); }
    TDataModule2* dataModule2() const { return dataModule2_.get(); }
    AppContext* context() const { return context_.get(); }
    Tmain* mainWindow() const { return main_.get(); }

private:
    Factories factories_;
    QPointer<Tstartform> splash_;
    std::unique_ptr<TDataModule1> dataModule1_;
    std::unique_ptr<TDataModule2> dataModule2_;
    std::unique_ptr<AppContext> context_;
    std::unique_ptr<Tmain> main_;
};

} // namespace orb
