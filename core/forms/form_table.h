// CFormTable: the paper forms (28 built-in forms and the user's own from "velForm.ini"),
// the matching of pages to forms, and per-form page counts over a set of files.
// Many places make their own table and load it when they need it; every LoadForms starts
// from scratch, so a table reflects the forms file at the time of loading.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/forms/paper_form.h"
#include "core/tiff/tif_reader.h"

class CItemList;
struct FormsFileData;  // the forms of one forms file as read
struct PageRecord;

// Result codes of the form table.
inline constexpr int32_t kFormNotFound = -1;     // FindForm / SetFormLayout: no such name
inline constexpr int32_t kFormWriteFailed = -2;  // SaveForms / SetFormLayout: the file was not written
inline constexpr int32_t kFormSizeNoUnit = -1;   // PageSizeMm: resolution unit 0
inline constexpr int32_t kFormSizeBadUnit = -9;  // PageSizeMm: unit outside 0..5
// MatchForm results.
inline constexpr int32_t kFormMatched = 0;
inline constexpr int32_t kFormNoMatch = 1;
inline constexpr int32_t kFormNoSize = -1;  // the size in mm cannot be worked out

// A page's width and height for telling which way it lies on paper (PageShapeOf): in mm
// where its resolution gives it a size (sized), else its pixels, of which only the ratio
// means anything.
struct PageShape {
    double width = 0;
    double height = 0;
    bool sized = false;
};

// Summary columns of the CSV written by WriteSum.
inline constexpr const char* kSumColName = "ファイル名";
inline constexpr const char* kSumColSize = "サイズ";
inline constexpr const char* kSumColDate = "更新日付";
inline constexpr const char* kSumColPages = "頁数";
inline constexpr const char* kSumColOther = "その他";
inline constexpr const char* kSumTotal = "合計";

// One line (without its line end) of the page-information CSV for page `number` (from 1).
std::string PageInfoCsvLine(const PageRecord& page, int32_t number);
// text in double quotes, inner quotes doubled.
std::string CsvQuoted(std::string_view text);

class CFormTable {
public:
    // One file of a summary: its name as added, its pages and its counters. cells holds three
    // groups (all pages, monochrome, colour) of forms + 3 counters; plain counting fills the
    // first: one per form ordinal, then "else" (pages on no counted form), a cell it leaves 0,
    // and all pages of the file.
    struct SumRow {
        std::string path;
        int32_t pages = 0;
        std::vector<int32_t> cells;
        // Size and modification time from when the file was read; without them the CSV
        // asks the file system when it is written.
        bool stamped = false;
        TifFileStamp stamp;
    };

    CFormTable();
    virtual ~CFormTable();
    CFormTable(const CFormTable&) = delete;
    CFormTable& operator=(const CFormTable&) = delete;

    // ---- forms and the forms file ----
    // Loads the built-in forms, then the user forms of the file (null: the default forms
    // file "velForm.ini" in the program's folder), and numbers them 0 .. n-1. A missing file
    // gives the built-ins with their defaults. Earlier PaperForm pointers become invalid and
    // a running summary is dropped. 0.
    int32_t LoadForms(const char* path);
    // Writes every form's section, then rewrites [USERFORM] from the user forms of `forms`,
    // in one rewrite of the file. 0, or kFormWriteFailed when the file could not be written
    // (then it is left as it was) or a form's name cannot be stored (FormNameStorable; that
    // form is left out, the others are saved).
    int32_t SaveForms(const std::vector<PaperForm>& forms, const char* path);
    int32_t GetFormCount() const { return static_cast<int32_t>(m_forms.size()); }
    // The built-in table through *out (may be null); its row count (28).
    static int32_t GetBuiltinForms(const BuiltinFormRow** out);
    // The first form whose name equals `name` exactly (case-sensitive). 0, or kFormNotFound.
    int32_t FindForm(const char* name, PaperForm** out);
    // Sets the named form's print layout to a copy of `layout` (null or "" clears it) and
    // rewrites that form's section in the current forms file. FindForm's code when absent.
    int32_t SetFormLayout(const char* name, const char* layout);
    // True when `name` reads back unchanged as a key of [USERFORM] and a section name: not
    // empty, no '=', ']' or line break, no blank at either end, no ';' or '[' in front.
    static bool FormNameStorable(const char* name);
    const std::vector<PaperForm>& Forms() const { return m_forms; }
    PaperForm* GetForm(int32_t ordinal);

    int32_t WriteFormSection(const PaperForm& form);
    int32_t WriteFormSections(const std::vector<PaperForm>& forms);
    int32_t WriteUserFormList(const std::vector<PaperForm>& forms);
    // Writes "%d" of the nearest integer to value x factor: a float of 0.7 mm must come back
    // as 7 tenths, not the 6 that truncating 6.9999... gives, however often it is saved.
    int32_t WriteScaledInt(const char* section, const char* key, double value, int32_t factor);

    const std::string& ProgramFolder() const { return m_programFolder; }
    const std::string& DefaultFormsPath() const { return m_defaultFormsPath; }
    const std::string& FormsPath() const { return m_formsPath; }

    // ---- page size and matching ----
    // Width (axis 0) or height (axis 1) of the page in mm. 0; kFormSizeNoUnit for unit 0;
    // kFormSizeBadUnit for a unit outside 0..5 (*mm is then 0). A resolution below 1 gives
    // 0 mm and 0. Needs no table state.
    static int32_t PageSizeMm(const PageRecord& page, double* mm, int32_t axis);
    // Which way the page lies on paper and, where it can be told, its size there: its size
    // in mm as the lists show it (PageSizeMm) where both sides have one above 0; for a page
    // without an absolute unit (1) its resolutions read as per inch, both at least 1; else
    // its pixels (a page without a resolution). A fax page of 1728 x 1100 pixels at 204 x 98
    // is a portrait page of 215.2 x 285.1 mm, whatever its pixels say, with unit 1 as with
    // unit 2; 1500 x 1000 pixels at 72 x 72 with unit 1 is a landscape page.
    static PageShape PageShapeOf(const PageRecord& page);
    // Matches one page: sets its landscape flag (by mm) and paper form, and copies the
    // form's name to *name (empty when none; name may be null). kFormMatched, kFormNoMatch,
    // or kFormNoSize (paper form and name untouched, landscape by pixels).
    int32_t MatchForm(PageRecord* page, std::string* name);
    // For every page of the list: clear paper form and form-matched, then MatchForm. 0.
    int32_t MatchPages(CItemList* pages);
    int32_t MatchPages(PageRecord* pages, int32_t count);
    // The library's matching: for every page, clear paper form and form-matched, MatchForm,
    // then landscape = 1 when the page is wider than high in pixels (the library's
    // bLandscape). 0.
    int32_t MatchPagesByPixels(CItemList* pages);
    // A copy of the page's geometry corrected to square pixels; dst is cleared first.
    // No correction when a size in mm is unknown or 0, or the resolutions differ by less
    // than 0.01. A page without an absolute unit (1) is corrected to its shape by
    // PageShapeOf, as it prints. A corrected side is never below 1 pixel. 0.
    static int32_t NormalizePage(const PageRecord& src, PageRecord* dst, int32_t flag);

    // ---- summaries ----
    // Starts a summary: reloads the forms from `path`, and collects the summary columns
    // (forms with nCheck > 0, and nSum > 0 as well when onlySummed). The caption, mode and
    // folder-column flags are kept for the summary dialog; the library passes 0. 0.
    int32_t SumInit(const char* path, int32_t onlySummed, int32_t caption = 0, int32_t mode = 0,
                    int32_t folderColumn = 0);
    // Adds one file: matches its pages (changing their paper form and landscape fields)
    // and counts them per form. 0, or -1000 before SumInit.
    int32_t SumAddFile(const char* name, CItemList* pages);
    // The same with the size and modification time the reader found, which the summary
    // CSV then shows without asking the file system again (stamp may be null).
    int32_t SumAddFile(const char* name, CItemList* pages, const TifFileStamp* stamp);
    int32_t SumAddFile(const char* name, PageRecord* pages, int32_t count);
    int32_t CollectSumForms();

    int32_t GetSumFileCount() const { return static_cast<int32_t>(m_sumRows.size()); }
    int32_t GetSumColumnCount() const { return static_cast<int32_t>(m_sumForms.size()); }
    // The column's form name through *name. 0, or -1004 no such column.
    int32_t GetSumColumnName(int32_t column, const char** name) const;
    // The ordinal of the column's form, or -1004.
    int32_t GetSumColumnForm(int32_t column) const;
    // Pages of file `file` on column `column`: 0 when the column does not exist, -1004 no file.
    int32_t GetSumSheets(int32_t file, int32_t column) const;
    int32_t GetSumTotal(int32_t column) const;
    int32_t GetSumElseFile(int32_t file) const;  // -1004 no such file
    int32_t GetSumElseTotal() const;
    const SumRow* GetSumRow(int32_t file) const;
    const std::vector<int32_t>& GetSumTotals() const { return m_sumTotals; }
    const std::vector<PaperForm>& GetSumForms() const { return m_sumForms; }
    int32_t SumFormCount() const { return m_sumF; }
    int32_t SumOnlySummed() const { return m_onlySummed; }

    // ---- the library's CSV files ----
    // Both replace the file whole (platform/file_replace.h): on -1 an older file of that
    // name is left as it was, and nothing is written to a path that is not a regular file.
    // Page-information CSV: one line per page (fifteen fields), with the header line when
    // withHeader. 0; -1 the file cannot be created or written.
    int32_t WritePageInfoCsv(CItemList* pages, const char* path, int32_t withHeader);
    // Summary CSV of the rows added since SumInit, to `path`, or to standard output when path
    // is null or empty. 0; -1 the file cannot be created or written.
    int32_t WriteSum(const char* path, int32_t withHeader);
    // Titles of the summary CSV: the three text columns, "頁数", each form with nSum > 0 in
    // form order, "その他".
    std::vector<std::string> SumCsvHeader() const;
    // The count cells of a counter row (or the totals) in the header's order.
    std::vector<int32_t> SumCsvCounts(const std::vector<int32_t>& cells) const;

private:
    const char* StoreText(const std::string& text);
    bool FormMatchesPage(const PaperForm& form, float x, float y, bool portrait) const;
    int32_t MatchWith(PageRecord* page, std::string* name, bool portrait);
    void SumReset();
    int32_t WriteSumToConsole();
    int32_t SumAddPages(const char* name, const std::vector<PageRecord*>& pages, const TifFileStamp* stamp);

    std::string m_programFolder;
    std::string m_settingsPath;
    std::string m_defaultFormsPath;
    std::string m_formsPath;
    std::vector<PaperForm> m_forms;
    // The file's forms as read (shared with other tables of the same file): the texts the
    // loaded PaperForm records point to.
    std::shared_ptr<const FormsFileData> m_file;
    // Texts set on forms since (layouts); a deque keeps their addresses on growth.
    std::deque<std::string> m_strings;

    int32_t m_sumF = 0;
    int32_t m_onlySummed = 0;
    int32_t m_sumCaption = 0;
    int32_t m_sumMode = 0;
    int32_t m_sumFolderColumn = 0;
    std::vector<PaperForm> m_sumForms;
    std::vector<SumRow> m_sumRows;
    std::vector<int32_t> m_sumTotals;
};
