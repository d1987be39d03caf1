//! routes
#[cfg(test)]
use super::Handler;
use ::std::collections::HashMap;
pub(crate) use super::super::x;
use crate::{db, db::pool::{self, Pool}};
use a as _;
