/*
 * Stands in for the real deck dialogs while an object of this class lives. A test fills the answer
 * queues, the code under test asks for a dialog and runs it, and each run takes one answer from
 * the front. What the code passed in is kept in the public vectors, in call order, for the test to
 * check afterwards.
 */
#pragma once
// Deck dialogs that answer from a script and record what they were shown.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "carddata/deck_tools.h"
#include "platform/message_box.h"

namespace qvcarddatatest {

class FakeDeckDialogs : public IDeckDialogs {
public:
    struct FileAnswer {
        int result;
        std::string path;
    };
    std::deque<FileAnswer> files;  // empty: the dialog is cancelled
    std::deque<int> removeAnswers; // empty: Cancel
    int fileDialogs = 0;
    std::vector<std::string> folders;
    std::vector<CCardCollection*> owners;
    std::vector<std::vector<std::pair<std::string, int>>> removeLists;
    std::vector<int> removeModes;

    // Installs itself and remembers the dialogs it replaced, which the destructor puts back.
    // Nested fakes must therefore end in reverse order.
    FakeDeckDialogs() : m_previous(SetDeckDialogs(this)) {}
    ~FakeDeckDialogs() override { SetDeckDialogs(m_previous); }

    std::unique_ptr<IDeckFileDialog> MakeDeckFileDialog(CCardCollection* owned, const std::string&,
                                                        const std::string& folder, void*) override {
        folders.push_back(folder);
        owners.push_back(owned);
        // The dialog keeps a reference to this object and reads its queue later, so it must not
        // outlive the fake.
        return std::make_unique<File>(*this);
    }
    std::unique_ptr<XQ::IModalDialog>
    MakeRemoveCardsDialog(std::vector<std::pair<std::string, int>>& missing, int checkMode,
                          void*) override {
        removeLists.push_back(std::move(missing));
        // A moved-from vector has no promised content; clearing it makes sure that the caller's
        // list is empty.
        missing.clear();
        removeModes.push_back(checkMode);
        return std::make_unique<Remove>(*this);
    }

private:
    struct File : IDeckFileDialog {
        explicit File(FakeDeckDialogs& o) : owner(o) {}
        int DoModal() override {
            // Counted before the queue is looked at, so a dialog that cancels for want of an
            // answer counts too, and its path stays empty.
            ++owner.fileDialogs;
            if (owner.files.empty()) return IDCANCEL;
            FileAnswer a = owner.files.front();
            owner.files.pop_front();
            path = a.path;
            return a.result;
        }
        std::string ChosenPath() const override { return path; }
        FakeDeckDialogs& owner;
        std::string path;
    };
    struct Remove : XQ::IModalDialog {
        explicit Remove(FakeDeckDialogs& o) : owner(o) {}
        int DoModal() override {
            if (owner.removeAnswers.empty()) return IDCANCEL;
            int a = owner.removeAnswers.front();
            owner.removeAnswers.pop_front();
            return a;
        }
        FakeDeckDialogs& owner;
    };
    IDeckDialogs* m_previous;
};

} // namespace qvcarddatatest
