pub mod api;
mod db;
use crate::db::pool::Pool;
use crate::api::{self, routes::{Handler as H, *}};
pub use self::api::routes;
fn main() { use crate::db; }
