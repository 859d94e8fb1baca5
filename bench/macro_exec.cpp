// The macro executor over a loop of 12,000 bars:
//   var i, s = 0, a[12000];
//   for i := 1 to 12000 do begin a[i] := i * 2; s := s + a[i] / 3 + f(i) end
// with f a built-in, as a user indicator's macro runs over every bar.
#include "macro/macro_args.h"
#include "macro/macro_exec.h"
#include "macro/macro_func_table.h"
#include "macro/pascal_lexer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Times the macro executor on a node tree built by hand, so the timed loop is handed no macro text
// to parse. BarLoop lays out the statements with their tokens in postfix order, and each iteration
// runs that one tree through a new executor. The executor gets its function table, parser and last
// value through this owner, where f must be registered before the first run.
class TBenchOwner : public TExecOwner, public TValueRules {
public:
    // The current rules refer to this object until the destructor clears them, so a second owner
    // alive at the same time would displace the first.
    TBenchOwner() : Table(false) { SetCurrentValueRules(this); }
    ~TBenchOwner() override { SetCurrentValueRules(nullptr); }
    TBaseBiML* ExecComponent() override { return nullptr; }
    TBaseParse& ExecParser() override { return Parser; }
    TFuncTable& ExecFuncTable() override { return Table; }
    TValue& ExecLastValue() override { return Last; }
    bool ExecProcMessages() override { return false; }
    const std::string& ExecArgument() override { return Argument; }
    const std::vector<std::string>& ExecArgumentList() override { return Lines; }
    void MakeCurrent() override { SetCurrentValueRules(this); }
    double StrToNumber(const std::string& text) const override { return Parser.StrToNumber(text); }
    std::string QuoteString(const std::string& text) const override {
        std::string literal;
        Parser.QuoteString(text, literal);
        return literal;
    }

    TParseP Parser;
    TFuncTable Table;
    TValue Last;
    std::string Argument;
    std::vector<std::string> Lines;
};

// Without arguments the result is 0 and Get(0) is not reached; f(6) gives 3.
void Half(TBaseBiML*, TArgs* args, TValue* result) {
    result->SetNumber(args->ArrayCount() > 0 ? args->ElementList()->Get(0)->AsNumber() / 2 : 0);
}

struct TTok {
    const char* Text;
    char Kind;
    char Code;
};

std::unique_ptr<TNode> Tokens(uint8_t type, std::initializer_list<TTok> tokens, int32_t extra = 0) {
    auto node = std::make_unique<TNode>(type, 0, 0, extra);
    for (const TTok& t : tokens) node->AddToken(std::make_unique<TToken>(t.Text, t.Kind, t.Code, 0, 0));
    return node;
}

std::unique_ptr<TNode> BarLoop() {
    auto root = std::make_unique<TNode>(TNode::ntBlock);
    // Operands precede their operator: s and 0 come before the = that sets the start value, and
    // the size 12000 comes before a.
    root->AddChild(Tokens(TNode::ntVar, {{"i", 'V', 'g'}, {"v", 'O', 'v'}, {"s", 'V', 'g'}, {"0", 'N', 0},
                                         {"=", 'O', 'c'}, {"12000", 'N', 0}, {"a", 'A', 'g'}, {"v", 'O', 'v'}}));
    auto loop = std::make_unique<TNode>(TNode::ntForTo, 0, 0, 1);
    loop->AddChild(Tokens(TNode::ntExpression, {{"i", 'V', 'g'}, {"1", 'N', 0}, {":=", 'O', '='}}));
    loop->AddChild(Tokens(TNode::ntExpression, {{"12000", 'N', 0}}));
    // The empty third child keeps the body in fourth place.
    loop->AddChild(nullptr);
    auto body = std::make_unique<TNode>(TNode::ntBlock);
    // The index stands before its array, so "i a" is the target a[i]; for i = 6 it receives 12.
    body->AddChild(Tokens(TNode::ntExpression, {{"i", 'V', 'g'}, {"a", 'A', 'g'}, {"i", 'V', 'g'}, {"2", 'N', 0},
                                                {"*", 'O', '*'}, {":=", 'O', '='}}));
    // Reads as s := (s + a[i] / 3) + f(i); at i = 6 that adds 12 / 3 + 3 = 7 to s.
    body->AddChild(Tokens(TNode::ntExpression,
                          {{"s", 'V', 'g'}, {"s", 'V', 'g'}, {"i", 'V', 'g'}, {"a", 'A', 'g'}, {"3", 'N', 0},
                           {"/", 'O', '/'}, {"+", 'O', '+'}, {"i", 'V', 'g'}, {"f", 'F', '1'}, {"+", 'O', '+'},
                           {":=", 'O', '='}}));
    loop->AddChild(std::move(body));
    root->AddChild(std::move(loop));
    return root;
}

void BM_MacroBarLoop(benchmark::State& state) {
    TBenchOwner owner;
    owner.Table.Register("f", &Half);
    auto root = BarLoop();
    for (auto _ : state) {
        // The executor takes a plain pointer, so root must outlive it; building and destroying the
        // executor count in the measured time.
        TExec exec(&owner, nullptr, root.get());
        exec.Mode = TExec::emRunning;
        exec.Execute();
        benchmark::DoNotOptimize(owner.Last.Number);
    }
    state.SetItemsProcessed(state.iterations() * 12000);
}
BENCHMARK(BM_MacroBarLoop)->Unit(benchmark::kMillisecond);

}  // namespace
