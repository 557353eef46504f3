%{
// Scanner of the TOVL model language.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "parser/qorin_driver.h"
#include "parser/qorin-parser.hh"
#include "utilities/common/byte_order_mark.h"
#include "utilities/common/input_file.h"

#define YY_DECL \
  int yylex(yy::qorin_parser::semantic_type *yylval, yy::qorin_parser::location_type *yylloc, \
            qorin_driver &driver)

// Every matched text first moves the end of the location over it.
#define YY_USER_ACTION yylloc->columns(yyleng);

using token = yy::qorin_parser::token;

namespace {
// The value of a digit string, saturated just above 2^31 (the grammar reports what does not
// fit in an int once the sign is known, so that -2147483648 can be written).
long long number_value(const char *text) {
  long long value = 0;
  for (; *text && value <= 2147483648LL; ++text) value = 10 * value + (*text - '0');
  return value;
}
}  // namespace
%}

%option noyywrap nounput noinput batch 8bit never-interactive debug

blank   [ \t\r]
id      [a-zA-Z][a-zA-Z_0-9]*
  /* An escaped name, a backslash and letters, digits and _, is an identifier even when it is
     a keyword or begins with a digit or _; its value is the name without the backslash. */
int     [0-9]+

%%

%{
  yylloc->step();
%}

{blank}+            yylloc->step();
[\n]+               yylloc->lines(yyleng); yylloc->step();
"--".*              /* comment: no step, the next token's location begins here */
"Semantics"         return token::SEMANTICS;
"MultiAssignment"   return token::MULTIASSIGNMENT;
"SingleAssignment"  return token::SINGLEASSIGNMENT;
"Agent"             return token::AGENT;
"RedStates"         return token::REDSTATES;
"GreenStates"       return token::GREENSTATES;
"Actions"           return token::ACTIONS;
"Action"            return token::ACTION;
"Protocol"          return token::PROTOCOL;
"Evolution"         return token::EVOLUTION;
"Evaluation"        return token::EVALUATION;
"InitStates"        return token::INITSTATES;
"SourceStates"      return token::SOURCESTATES;
"TargetStates"      return token::TARGETSTATES;
"Groups"            return token::GROUPS;
"Fairness"          return token::FAIRNESS;
"Formulae"          return token::FORMULAE;
"end"               return token::END;
"Environment"       return token::ENVIRONMENT;
"Obsvars"           return token::OBSVARS;
"Lobsvars"          return token::LOBSVARS;
"Vars"              return token::VARS;
"boolean"           return token::BOOLEAN;
"Other"             return token::OTHER;
"if"                return token::IF;
"and"               return token::AND;
"or"                return token::OR;
"AG"                return token::AG;
"EG"                return token::EG;
"AX"                return token::AX;
"EX"                return token::EX;
"X"                 return token::X;
"F"                 return token::F;
"G"                 return token::G;
"AF"                return token::AF;
"EF"                return token::EF;
"A"                 return token::A;
"E"                 return token::E;
"K"                 return token::K;
"GK"                return token::GK;
"GCK"               return token::GCK;
"O"                 return token::O;
"DK"                return token::DK;
"MA"                return token::MULTIASSIGNMENT;
"SA"                return token::SINGLEASSIGNMENT;
"true"              return token::BTRUE;
"false"             return token::BFALSE;
"U"                 return token::UNTIL;
"("                 return token::LB;
")"                 return token::RB;
"{"                 return token::LCB;
"}"                 return token::RCB;
"<"                 return token::LT;
">"                 return token::GT;
"<="                return token::LE;
">="                return token::GE;
"<>"                return token::NEQ;
"="                 return token::EQ;
"->"                return token::IMPLIES;
"!"                 return token::NOT;
":"                 return token::COLON;
","                 return token::COMMA;
"."                 return token::DOT;
";"                 return token::SEMICOLON;
".."                return token::TO;
"-"                 return token::MINUS;
"+"                 return token::PLUS;
"*"                 return token::TIMES;
"/"                 return token::DIVIDE;
"&"                 return token::BITAND;
"|"                 return token::BITOR;
"~"                 return token::BITNOT;
"^"                 return token::BITXOR;
{id}                yylval->sval = new std::string(yytext, yyleng); return token::IDENTIFIER;
"\\"[a-zA-Z_0-9]+    yylval->sval = new std::string(yytext + 1, yyleng - 1); return token::IDENTIFIER;
{int}               yylval->nval = number_value(yytext); return token::NUMBER;
"\xEF\xBB\xBF"      driver.error(*yylloc, "invalid character: " + misplaced_byte_order_mark);
.                   driver.error(*yylloc, "invalid character");

%%

namespace {
YY_BUFFER_STATE whole_file = nullptr;
}

// The whole file is read into one buffer before scanning: a token longer than the scanner's
// read block (a long name or comment) would otherwise be rescanned from its start after every
// block read, which grows with the square of its length.
std::string qorin_driver::scan_begin() {
  yy_flex_debug = trace_scanning;
  input_file in = read_input_file(file, "model");
  if (!in.failure.empty()) return in.failure;
  skip_byte_order_mark(in.text);
  // A process may parse several files (the tests do): each gets a fresh buffer.
  whole_file = yy_scan_bytes(in.text.data(), static_cast<int>(in.text.size()));
  return "";
}

void qorin_driver::scan_end() {
  yy_delete_buffer(whole_file);
  whole_file = nullptr;
}
