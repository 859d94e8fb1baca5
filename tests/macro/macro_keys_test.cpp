// Keyed elements of arrays: scalars kept in place under their keys, variables made only
// while something needs one, and every use reading as if each key had a variable.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "macro/biml.h"
#include "macro/macro_sorted_strings.h"
#include "macro/macro_text.h"
#include "macro/macro_value.h"
#include "macro/macro_variables.h"

namespace {

struct TCountingWatcher : TVariableWatcher {
    int Reports = 0;
    void VariableAssigned(TVariable&) override { ++Reports; }
};

bool KeyInPlace(const TVariable& array, const std::string& key) {
    int32_t place = 0;
    return array.Keys && array.Keys->Find(key, place) && array.Keys->Slot(place).IsInline();
}

std::vector<std::string> KeysOf(const TVariable& array) {
    std::vector<std::string> keys;
    for (int32_t i = 0; i < array.KeyCount(); ++i) keys.push_back(array.Keys->Strings(i));
    return keys;
}

TEST(MacroKeys, PutKeyNumberStoresInPlaceOrAssignsAPlainVariable) {
    TVarPtr a = NewVariable();
    a->SetNumber(4);  // a scalar turns into an array
    ASSERT_TRUE(a->PutKeyNumber("b", 2));
    EXPECT_TRUE(a->IsArray());
    EXPECT_TRUE(a->PutKeyNumber("a", 1.5));
    EXPECT_TRUE(a->PutKeyNumber("B", 20));  // the same key: overwritten, first spelling kept
    EXPECT_TRUE(KeyInPlace(*a, "b"));
    EXPECT_EQ(KeysOf(*a), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a->AsString(), "1.5,20");

    // An element that has a variable takes the number into it: a holder sees it.
    const TVarPtr held = SharedVariable(a->KeyElement("a"));
    held->SetString("text");
    EXPECT_TRUE(a->PutKeyNumber("A", 7));
    EXPECT_EQ(held->Kind, TValue::vkNumber);
    EXPECT_EQ(held->AsNumber(), 7);
    EXPECT_EQ(a->FindKey("a"), held.get());

    // Watched or nested elements are left to the general path, unchanged.
    TCountingWatcher watcher;
    a->KeyElement("w")->SetWatch(&watcher);
    a->KeyElement("n")->ElementAt(1)->SetNumber(3);
    EXPECT_FALSE(a->PutKeyNumber("W", 1));
    EXPECT_FALSE(a->PutKeyNumber("n", 1));
    EXPECT_EQ(watcher.Reports, 0);
    EXPECT_EQ(a->FindKey("w")->Kind, TValue::vkUndefined);
    EXPECT_EQ(a->FindKey("n")->AsString(), "3");
    EXPECT_EQ(a->AsString(), "7,20,3,");
}

// The variable that an interpreter step's access gave goes back in place at the next
// access unless it is still held, watched, nested or too long to fit.
TEST(MacroKeys, AccessedKeysGoBackInPlaceUnlessStillNeeded) {
    TVarPtr a = NewVariable();
    bool created = false;
    TVariable* first = a->KeyElementAccess("k0", created).get();
    EXPECT_TRUE(created);
    EXPECT_EQ(first->Parent, a.get());
    first->SetNumber(1);
    TVariable* second = a->KeyElementAccess("k1", created).get();
    EXPECT_EQ(second, first);  // recycled
    EXPECT_EQ(second->Kind, TValue::vkUndefined);
    EXPECT_TRUE(KeyInPlace(*a, "k0"));
    second->SetString("short");

    const TVarPtr held = a->KeyElementAccess("k2", created);
    held->SetNumber(2);
    a->KeyElementAccess("k3", created).get()->SetString(std::string(30, 'x'));
    TCountingWatcher watcher;
    a->KeyElementAccess("k4", created).get()->SetWatch(&watcher);
    a->KeyElementAccess("k5", created).get()->KeyElement("z")->SetNumber(5);
    a->KeyElementAccess("k6", created);  // read only: present and undefined
    a->KeyElementAccess("k7", created).get()->SetNumber(7);
    a->KeyElementAccess("K0", created);
    EXPECT_FALSE(created);
    for (const char* key : {"k1", "k6", "k7"}) EXPECT_TRUE(KeyInPlace(*a, key)) << key;
    for (const char* key : {"k2", "k3", "k4", "k5"}) EXPECT_FALSE(KeyInPlace(*a, key)) << key;

    // A held element stays the variable it was, reached by its key and its place.
    EXPECT_EQ(a->KeyElementAccess("K2", created).get(), held.get());
    a->KeyElementAccess("k2", created).get()->SetNumber(20);
    EXPECT_EQ(held->AsNumber(), 20);
    a->KeyElementAccess("k0", created);
    EXPECT_EQ(held->KeyIndexInParent(), 2);
    EXPECT_EQ(held->Parent, a.get());
    a->KeyElementAccess("k4", created).get()->SetNumber(4);
    a->KeyElementAccess("k1", created);
    EXPECT_EQ(watcher.Reports, 1);

    EXPECT_EQ(a->KeyCount(), 8);
    EXPECT_EQ(a->AsString(), "1,short,20," + std::string(30, 'x') + ",4,5,,7");
    EXPECT_EQ(a->FindKey("k6")->Kind, TValue::vkUndefined);
    EXPECT_EQ(a->FindKey("k1")->AsString(), "short");

    // Passes that hand every element out put them back in place after.
    for (int32_t i = 0; i < a->KeyCount(); ++i) a->Keys->Objects(i);
    a->FindKey("k4")->SetWatch(nullptr);
    a->Keys->Compact();
    for (const char* key : {"k0", "k1", "k4", "k6", "k7"}) EXPECT_TRUE(KeyInPlace(*a, key)) << key;
    for (const char* key : {"k2", "k3", "k5"}) EXPECT_FALSE(KeyInPlace(*a, key)) << key;
    EXPECT_EQ(a->AsString(), "1,short,20," + std::string(30, 'x') + ",4,5,,7");
}

// A variable handed out by key (not through an interpreter step's access) may be kept as a
// plain pointer: a later access must not take it back for another key.
TEST(MacroKeys, ElementsHandedOutByKeyStayTheirsAcrossLaterAccesses) {
    using THandOut = TVariable* (*)(TVariable&, const std::string&);
    const std::vector<std::pair<const char*, THandOut>> ways = {
        {"FindKey", [](TVariable& a, const std::string& key) { return a.FindKey(key); }},
        {"KeyElement", [](TVariable& a, const std::string& key) { return a.KeyElement(key); }},
        {"KeyElementShared", [](TVariable& a, const std::string& key) {
             bool created = false;
             return a.KeyElementShared(key, created).get();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        TVarPtr a = NewVariable();
        bool created = false;
        a->KeyElementAccess("x", created)->SetNumber(1);
        TVariable* x = way.second(*a, "x");
        a->KeyElementAccess("y", created)->SetNumber(2);
        a->KeyElementAccess("z", created);
        EXPECT_EQ(x->AsNumber(), 1);
        EXPECT_EQ(x->Parent, a.get());
        EXPECT_EQ(a->FindKey("x"), x);
        EXPECT_EQ(a->AsString(), "1,2,");

        // Handed out first, then reached by an access that finds it there.
        TVariable* y = way.second(*a, "y");
        a->KeyElementAccess("Y", created);
        a->KeyElementAccess("w", created);
        EXPECT_EQ(y->AsNumber(), 2);
        EXPECT_EQ(a->FindKey("y"), y);
    }
}

// Deleting a key drops only its entry: an element held elsewhere lives on, detached.
TEST(MacroKeys, DeletedKeyLeavesAHeldElementAlive) {
    TVarPtr a = NewVariable();
    for (const char* key : {"b", "a", "c"}) a->PutKeyNumber(key, key[0] - 'a');
    const TVarPtr held = a->Keys->Objects(1);  // "b", given a variable now
    EXPECT_EQ(held->Parent, a.get());
    a->DeleteKey(1);
    a->DeleteKey(0);  // "a", in place: nothing to detach
    EXPECT_EQ(held->Parent, nullptr);
    EXPECT_EQ(held->KeyIndexInParent(), -1);
    held->SetNumber(9);
    EXPECT_EQ(a->AsString(), "2");
    a->PutKeyNumber("aa", 4);
    EXPECT_EQ(KeysOf(*a), (std::vector<std::string>{"aa", "c"}));
    a->SetNumber(0);  // frees the keys while held refers to a former one
    EXPECT_EQ(held->AsNumber(), 9);
}

// A copy takes scalars in place, long texts and nested arrays alike, and is its own: later
// changes on either side, or into an array that already has keys, stay on that side.
TEST(MacroKeys, CopiesOfKeysAreIndependent) {
    TVarPtr a = NewVariable();
    a->PutKeyNumber("n", 1);
    a->KeyElement("s")->SetString("short");
    a->KeyElement("l")->SetString(std::string(25, 'l'));
    a->KeyElement("t")->ElementAt(1)->KeyElement("deep")->SetNumber(3);
    const std::string text = std::string(25, 'l') + ",1,short,3";
    ASSERT_EQ(a->AsString(), text);

    TVarPtr b = NewVariable();
    b->Assign(*a);
    EXPECT_EQ(b->AsString(), text);
    EXPECT_TRUE(KeyInPlace(*b, "s"));
    EXPECT_EQ(b->FindKey("L")->Parent, b.get());
    EXPECT_EQ(b->FindKey("t")->Parent, b.get());
    b->PutKeyNumber("n", 10);
    b->FindKey("t")->ElementAt(1)->KeyElement("deep")->SetNumber(30);
    a->FindKey("s")->SetString("changed");
    a->FindKey("l")->SetString("x");
    EXPECT_EQ(a->AsString(), "x,1,changed,3");
    EXPECT_EQ(b->AsString(), std::string(25, 'l') + ",10,short,30");

    // Into an array with keys of its own: keys of the copy replace those of the same name
    // (their variables let go of), others stay.
    TVarPtr c = NewVariable();
    c->PutKeyNumber("N", 5);
    c->PutKeyNumber("other", 6);
    const TVarPtr replaced = c->Keys->Objects(0);
    c->AssignArray(*a);
    EXPECT_EQ(replaced->Parent, nullptr);
    EXPECT_EQ(KeysOf(*c), (std::vector<std::string>{"l", "N", "other", "s", "t"}));
    EXPECT_EQ(c->AsString(), "x,1,6,changed,3");
    EXPECT_EQ(c->FindKey("t")->Parent, c.get());

    // An array copied into one of its own keys (there, undefined, before the copy).
    a->KeyElement("self")->Assign(*a);
    EXPECT_EQ(a->AsString(), "x,1,changed,x,1,changed,,3,3");
}

// A random run of stores, reads, holds, deletes and copies against a plain list of keys
// and texts: the same keys in the same order with the same texts throughout.
TEST(MacroKeys, RandomOperationsMatchAPlainModel) {
    struct TModelKey {
        std::string Key;
        std::string Text;
    };
    std::vector<TModelKey> model;
    auto find = [&model](const std::string& key) {
        return std::find_if(model.begin(), model.end(), [&key](const TModelKey& k) {
            return CompareMacroNames(k.Key, key, false) == 0;
        });
    };
    auto put = [&](const std::string& key, const std::string& text) {
        auto it = find(key);
        if (it == model.end())
            model.push_back({key, text});
        else
            it->Text = text;
    };
    auto sortedModel = [&model] {
        std::vector<TModelKey> sorted = model;
        std::sort(sorted.begin(), sorted.end(), [](const TModelKey& x, const TModelKey& y) {
            return CompareMacroNames(x.Key, y.Key, false) < 0;
        });
        return sorted;
    };
    auto check = [&](TVariable& array, const std::vector<TModelKey>& expected) {
        ASSERT_EQ(array.KeyCount(), static_cast<int32_t>(expected.size()));
        std::string joined;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(CompareMacroNames(array.Keys->Strings(static_cast<int64_t>(i)), expected[i].Key, false), 0);
            joined += (i ? "," : "") + expected[i].Text;
        }
        EXPECT_EQ(array.AsString(), joined);
    };

    std::mt19937 random(12345);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto randomKey = [&] {
        std::string key = "k" + std::to_string(pick(300));
        if (pick(4) == 0) key[0] = 'K';
        return key;
    };
    TVarPtr a = NewVariable();
    std::vector<TVarPtr> held;
    std::vector<std::pair<TVarPtr, std::vector<TModelKey>>> copies;
    bool created = false;
    for (int step = 0; step < 20000; ++step) {
        const std::string key = randomKey();
        switch (pick(10)) {
            case 0:
            case 1:
            case 2: {
                const double x = pick(2000) / 8.0 - 50;
                ASSERT_TRUE(a->PutKeyNumber(key, x));
                put(key, FloatToGeneralText(x));
                break;
            }
            case 3: {
                TVariable* element = a->KeyElementAccess(key, created).get();
                const std::string text = pick(3) == 0 ? std::string(20 + pick(10), 't') : "s" + std::to_string(step);
                element->SetString(text);
                put(key, text);
                break;
            }
            case 4: {
                // Read only: a new key stays present and undefined.
                TVariable* element = a->KeyElementAccess(key, created).get();
                if (created) put(key, "");
                EXPECT_EQ(element->AsString(), find(key)->Text);
                break;
            }
            case 5: {
                const double x = pick(100);
                TVarPtr element = SharedVariable(a->KeyElement(key));
                element->SetNumber(x);
                put(key, FloatToGeneralText(x));
                if (pick(2) == 0) held.push_back(std::move(element));
                break;
            }
            case 6:
                if (a->KeyCount() > 0) {
                    const int32_t place = pick(a->KeyCount());
                    model.erase(find(a->Keys->Strings(place)));
                    a->DeleteKey(place);
                }
                break;
            case 7:
                if (!held.empty()) {
                    // A held element written while it may have been deleted meanwhile.
                    const size_t at = static_cast<size_t>(pick(static_cast<int>(held.size())));
                    TVariable& element = *held[at];
                    element.SetNumber(step);
                    if (element.Parent) put(a->Keys->Strings(element.KeyIndexInParent()), FloatToGeneralText(step));
                    if (pick(3) == 0) {
                        std::swap(held[at], held.back());
                        held.pop_back();
                    }
                }
                break;
            case 8:
                if (pick(20) == 0) {
                    TVarPtr copy = NewVariable();
                    copy->Assign(*a);
                    copies.emplace_back(std::move(copy), sortedModel());
                }
                break;
            default:
                if (pick(50) == 0) a->Keys->Compact();
                break;
        }
        if (step % 1000 == 0) check(*a, sortedModel());
    }
    check(*a, sortedModel());
    for (auto& copy : copies) check(*copy.first, copy.second);
    a.reset();  // the held elements outlive their array
    for (const TVarPtr& element : held) EXPECT_EQ(element->Parent, nullptr);
}

// Large key lists that go leave their storage for the next ones, which read exactly what
// was written into them; the spare storage goes on a trim or when an interpreter is
// destroyed.
TEST(MacroKeys, SpareStorageServesNewLargeLists) {
    TKeyList::TrimSpareStorage();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        TVarPtr a = NewVariable();
        const int count = 5000 + round * 7000;
        std::vector<std::string> keys;
        for (int i = count; i > 0; --i) {
            keys.push_back("k" + std::to_string(i));
            a->PutKeyNumber(keys.back(), i);
        }
        a->KeyElement("k7")->SetString(std::string(30, 'x'));
        bool created = false;
        a->KeyElementAccess("k8", created).get()->SetString("eight");
        std::sort(keys.begin(), keys.end(),
                  [](const std::string& x, const std::string& y) { return CompareMacroNames(x, y, false) < 0; });
        ASSERT_EQ(a->KeyCount(), count);
        for (int32_t i = 0; i < count; ++i) {
            const std::string& key = keys[static_cast<size_t>(i)];
            ASSERT_EQ(a->Keys->Strings(i), key);
            const std::string expected = key == "k7" ? std::string(30, 'x') : key == "k8" ? "eight" : key.substr(1);
            EXPECT_EQ(a->FindKey(key)->AsString(), expected);
        }
        a.reset();
        EXPECT_GT(TKeyList::SpareStorageBytes(), 0u);
    }
    TKeyList::TrimSpareStorage();
    EXPECT_EQ(TKeyList::SpareStorageBytes(), 0u);

    {
        TBiMLp biml;
        biml.AllowPause = false;
        biml.Run("var i, h; begin for i := 0 to 9999 do h[\"'k' + ToStr(i)\"] := i end");
        EXPECT_EQ(biml.ErrorText, "");
        biml.FreeRun();
        EXPECT_GT(TKeyList::SpareStorageBytes(), 0u);
    }
    EXPECT_EQ(TKeyList::SpareStorageBytes(), 0u);
}

}  // namespace
